// The viewers are heavy (the PDF one brings PDF.js): pages load them with React.lazy from here.
export type { ViewerItem } from './viewer-state';
export const loadMediaViewer = () => import('./media-viewer');
export const loadPdfViewer = () => import('./pdf-viewer');
