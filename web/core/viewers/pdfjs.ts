// PDF.js in the build made for older engines (the desktop's web view is Chromium 102). Its
// worker is an asset of the app itself, so it loads under the pages' "worker-src 'self'".
import * as pdfjs from 'pdfjs-dist/legacy/build/pdf.mjs';
import workerUrl from 'pdfjs-dist/legacy/build/pdf.worker.min.mjs?url';

pdfjs.GlobalWorkerOptions.workerSrc = workerUrl;

export { pdfjs };
