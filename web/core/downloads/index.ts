export { DOWNLOAD_FAILED, downloadFile, type DownloadFileDeps } from './download-file';
