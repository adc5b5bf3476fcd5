// The whiteboards page is its own chunk; the route loads it from here.
export { WhiteboardPage, Component } from '../../workspace/whiteboards/whiteboard-page';
