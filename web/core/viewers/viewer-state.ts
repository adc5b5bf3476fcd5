import { persianNumber } from '../format/persian-number';

/** One picture or video shown in the media viewer. */
export interface ViewerItem {
  id: string;
  kind: 'image' | 'video';
  url: string;
  name: string;
  /** A picture to show before a video plays. */
  poster?: string | null;
}

export type ViewerKeyAction = 'next' | 'previous' | 'close' | 'zoom-in' | 'zoom-out' | 'zoom-reset';

/**
 * What a key does in the viewer. Slides run in reading order, so on a right-to-left page the
 * next slide lies to the left.
 */
export function viewerKeyAction(key: string, direction: 'rtl' | 'ltr'): ViewerKeyAction | null {
  switch (key) {
    case 'ArrowLeft':
      return direction === 'rtl' ? 'next' : 'previous';
    case 'ArrowRight':
      return direction === 'rtl' ? 'previous' : 'next';
    case 'Escape':
      return 'close';
    case '+':
    case '=':
      return 'zoom-in';
    case '-':
      return 'zoom-out';
    case '0':
      return 'zoom-reset';
    default:
      return null;
  }
}

/** The slide after a step; the first and last slides are the ends (no wrapping round). */
export function stepSlide(index: number, count: number, step: 1 | -1): number {
  if (count <= 0) return 0;
  return Math.min(count - 1, Math.max(0, index + step));
}

export interface ZoomLimits {
  min: number;
  max: number;
  /** Each zoom step multiplies or divides by this. */
  factor: number;
}

export const PICTURE_ZOOM: ZoomLimits = { min: 0.5, max: 5, factor: 1.25 };
export const PDF_ZOOM: ZoomLimits = { min: 0.5, max: 3, factor: 1.25 };

const clamp = (scale: number, { min, max }: ZoomLimits) => Math.min(max, Math.max(min, Math.round(scale * 1000) / 1000));

export const zoomIn = (scale: number, limits: ZoomLimits) => clamp(scale * limits.factor, limits);
export const zoomOut = (scale: number, limits: ZoomLimits) => clamp(scale / limits.factor, limits);

/** The wheel zooms in when turned away from the reader (negative delta) and out towards them. */
export function wheelZoom(scale: number, deltaY: number, limits: ZoomLimits): number {
  if (deltaY < 0) return zoomIn(scale, limits);
  if (deltaY > 0) return zoomOut(scale, limits);
  return scale;
}

/** A share of the original size as the reader sees it, in Persian digits: "۱۲۵٪". */
export const zoomPercent = (scale: number) => `${persianNumber(Math.round(scale * 100))}٪`;

export { persianNumber };

/** The PDF viewer's page indicator: "صفحه ۲ از ۱۰". */
export const pageIndicator = (page: number, pages: number) => `صفحه ${persianNumber(page)} از ${persianNumber(pages)}`;
