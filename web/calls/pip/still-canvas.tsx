import { useEffect, useRef } from 'react';

/** Where a bitmap goes on a canvas: fitted inside ("contain") or covering it, centred. */
export function fitRect(
  source: { width: number; height: number },
  target: { width: number; height: number },
  fit: 'cover' | 'contain',
): { x: number; y: number; width: number; height: number } {
  const ratio = fit === 'contain'
    ? Math.min(target.width / source.width, target.height / source.height)
    : Math.max(target.width / source.width, target.height / source.height);
  const width = source.width * ratio;
  const height = source.height * ratio;
  return { x: (target.width - width) / 2, y: (target.height - height) / 2, width, height };
}

/** Draws a relayed still on a canvas the element's size times the device pixel ratio. */
export function StillCanvas({ bitmap, fit, mirrored }: { bitmap: ImageBitmap; fit: 'cover' | 'contain'; mirrored: boolean }) {
  const ref = useRef<HTMLCanvasElement>(null);
  useEffect(() => {
    const canvas = ref.current;
    if (!canvas) return;
    const draw = () => {
      const ratio = window.devicePixelRatio || 1;
      const width = Math.round(canvas.clientWidth * ratio);
      const height = Math.round(canvas.clientHeight * ratio);
      if (width <= 0 || height <= 0 || bitmap.width === 0) return;
      if (canvas.width !== width) canvas.width = width;
      if (canvas.height !== height) canvas.height = height;
      const context = canvas.getContext('2d');
      if (!context) return;
      context.setTransform(1, 0, 0, 1, 0, 0);
      context.clearRect(0, 0, width, height);
      if (mirrored) context.setTransform(-1, 0, 0, 1, width, 0);
      const box = fitRect(bitmap, { width, height }, fit);
      context.drawImage(bitmap, box.x, box.y, box.width, box.height);
    };
    draw();
    const observer = typeof ResizeObserver === 'undefined' ? null : new ResizeObserver(draw);
    observer?.observe(canvas);
    return () => observer?.disconnect();
  }, [bitmap, fit, mirrored]);
  return <canvas ref={ref} className="call-video" data-still="" />;
}
