export { HighlightsReaderPage, Component } from '../../workspace/highlights/reader-page';
