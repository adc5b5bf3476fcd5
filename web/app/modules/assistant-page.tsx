// The assistant page is its own chunk; the route loads it from here.
export { AssistantPage, Component } from '../../workspace/assistant/assistant-page';
