export function pdfOfPages(pages: number): Buffer;
