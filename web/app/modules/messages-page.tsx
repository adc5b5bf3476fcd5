export { MailPage as MessagesPage, Component } from '../../mail';
