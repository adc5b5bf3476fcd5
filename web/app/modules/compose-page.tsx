export { ComposePage, Component } from '../../mail/compose/compose-page';
