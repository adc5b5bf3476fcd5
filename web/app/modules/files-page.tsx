// The drive page is its own chunk; the route loads it from here.
export { DrivePage as FilesPage, Component } from '../../workspace/drive/drive-page';
