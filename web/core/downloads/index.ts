export { DOWNLOAD_FAILED, downloadFile, downloadText, type DownloadFileDeps } from './download-file';
