export { ChatPage, Component } from '../../chat';
