export { StickyBoardPage, Component } from '../../workspace/sticky-notes/board-page';
