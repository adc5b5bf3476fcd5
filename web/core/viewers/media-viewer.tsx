import { ChevronLeft, ChevronRight } from 'lucide-react';
import { useEffect, useState } from 'react';
import { ViewerButton } from './viewer-button';
import { ViewerFrame } from './viewer-frame';
import { persianNumber, PICTURE_ZOOM, stepSlide, wheelZoom, type ViewerItem } from './viewer-state';

/**
 * Pictures and videos shown one at a time over the page: previous and next (buttons and arrow
 * keys), zoom for pictures (buttons, keys and the wheel), videos with their controls, download.
 */
export default function MediaViewer({
  items,
  startIndex,
  onClose,
  onDownload,
}: {
  items: readonly ViewerItem[];
  startIndex: number;
  onClose(): void;
  onDownload(item: ViewerItem): void;
}) {
  const [index, setIndex] = useState(() => Math.max(0, Math.min(startIndex, items.length - 1)));
  const [scale, setScale] = useState(1);
  const [stage, setStage] = useState<HTMLDivElement | null>(null);
  const item = items[index];
  const picture = item?.kind === 'image';

  const go = (step: 1 | -1) => {
    setIndex((current) => stepSlide(current, items.length, step));
    setScale(1);
  };

  // The wheel zooms instead of scrolling the page, which needs a listener that may cancel.
  useEffect(() => {
    if (!stage || !picture) return;
    const onWheel = (event: WheelEvent) => {
      event.preventDefault();
      setScale((current) => wheelZoom(current, event.deltaY, PICTURE_ZOOM));
    };
    stage.addEventListener('wheel', onWheel, { passive: false });
    return () => stage.removeEventListener('wheel', onWheel);
  }, [stage, picture]);

  if (!item) return null;
  return (
    <ViewerFrame
      title={item.name}
      status={
        items.length > 1 && (
          <span className="viewer-counter" aria-label="شماره">
            {`${persianNumber(index + 1)} از ${persianNumber(items.length)}`}
          </span>
        )
      }
      zoom={picture ? { scale, limits: PICTURE_ZOOM, set: setScale, label: 'بزرگ‌نمایی تصویر' } : null}
      onStep={go}
      onClose={onClose}
      onDownload={() => onDownload(item)}
    >
      <div className="viewer-stage" ref={setStage}>
        {picture ? (
          <img
            key={item.id}
            src={item.url}
            alt={item.name}
            className="viewer-picture"
            style={{ transform: `scale(${scale})` }}
            data-scale={scale}
            draggable={false}
          />
        ) : (
          <video key={item.id} src={item.url} poster={item.poster ?? undefined} controls autoPlay className="viewer-video" aria-label={item.name} />
        )}
      </div>
      {items.length > 1 && (
        <nav className="viewer-slides" aria-label="اسلایدها">
          <ViewerButton label="قبلی" icon={ChevronRight} disabled={index === 0} onClick={() => go(-1)} />
          <ViewerButton label="بعدی" icon={ChevronLeft} disabled={index === items.length - 1} onClick={() => go(1)} />
        </nav>
      )}
    </ViewerFrame>
  );
}
