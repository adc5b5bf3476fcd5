import { Play } from 'lucide-react';
import { AttachmentKindIcon } from './kind-icon';
import { decode } from 'blurhash';
import { memo, useEffect, useMemo, useRef, useState, type MouseEvent } from 'react';
import { downloadFile } from '../../core/downloads';
import type { Message } from '../model';
import { ALBUM_MAX_WIDTH, albumLayout, imageSources, isVisual, waveformBars } from './album-layout';
import './attachments.css';
import { downloadAllTargets, downloadAttachments } from './downloads';
import { useFileSends } from './file-sends';
import { attachmentsOf, type Attachment } from './model';
import { AttachmentViewer, type ViewerTarget } from './viewer/attachment-viewer';
import { opensInViewer } from './viewer/viewable';
import { persianNumber } from '../../core/format/persian-number';

const isUploading = (attachment: Attachment) => attachment._uploadStatus !== undefined && attachment._uploadStatus !== 'error';

/** Paints a blur hash into a small canvas stretched over the tile while the picture loads. */
function BlurHash({ hash }: { hash: string }) {
  const canvas = useRef<HTMLCanvasElement>(null);
  useEffect(() => {
    const context = canvas.current?.getContext('2d');
    if (!context) return;
    try {
      const pixels = decode(hash, 32, 32);
      const image = context.createImageData(32, 32);
      image.data.set(pixels);
      context.putImageData(image, 0, 0);
    } catch {
      // A malformed hash leaves the plain background.
    }
  }, [hash]);
  return <canvas ref={canvas} width={32} height={32} className="chat-tile-blur" data-blurhash={hash} aria-hidden="true" />;
}

/** A link click that does something of its own instead of following the link. */
const instead = (action: () => void) => (event: MouseEvent) => {
  event.preventDefault();
  action();
};

function ImageTile({ attachment, inAlbum, onOpen }: { attachment: Attachment; inAlbum: boolean; onOpen(): void }) {
  const sources = useMemo(() => imageSources(attachment, inAlbum), [attachment, inAlbum]);
  const [index, setIndex] = useState(0);
  const [loaded, setLoaded] = useState(false);
  const source = sources[index];
  useEffect(() => {
    setIndex(0);
    setLoaded(false);
  }, [sources]);
  const picture = source ? (
    <img
      src={source}
      alt={attachment.fileName}
      className={loaded ? 'loaded' : ''}
      onLoad={() => setLoaded(true)}
      onError={() => setIndex((current) => current + 1)}
    />
  ) : null;
  return (
    <>
      {attachment.blurhash && !loaded && <BlurHash hash={attachment.blurhash} />}
      {opensInViewer(attachment) ? (
        <a href={attachment.url!} onClick={instead(onOpen)} aria-label={`باز کردن ${attachment.fileName}`}>
          {picture}
        </a>
      ) : (
        picture
      )}
    </>
  );
}

function VideoTile({ attachment, onOpen }: { attachment: Attachment; onOpen(): void }) {
  const poster = attachment.thumbnailUrl ?? undefined;
  const still = poster ? <img src={poster} alt={attachment.fileName} /> : <span className="chat-tile-icon"><AttachmentKindIcon category="video" size={32} /></span>;
  if (!opensInViewer(attachment)) return still;
  return (
    <button type="button" className="chat-video-open" onClick={onOpen} aria-label={`پخش ${attachment.fileName}`}>
      {still}
      <span className="chat-video-play" aria-hidden="true">
        <Play size={20} aria-hidden />
      </span>
    </button>
  );
}

function UploadState({ message, attachment }: { message: Message; attachment: Attachment }) {
  const sends = useFileSends();
  const send = sends.get(message.id);
  if (attachment._uploadStatus === undefined) return null;
  const failed = attachment._uploadStatus === 'error';
  const percent = Math.round((attachment._uploadProgress ?? 0) * 100);
  return (
    <span className="chat-upload-state">
      {failed ? (
        <span role="alert">خطا</span>
      ) : (
        <span role="progressbar" aria-label={`بارگذاری ${attachment.fileName}`} aria-valuemin={0} aria-valuemax={100} aria-valuenow={percent}>
          {persianNumber(percent)}٪
        </span>
      )}
      {send && failed && (
        <button type="button" onClick={() => void send.retry()}>
          تلاش مجدد
        </button>
      )}
      {send && (
        <button type="button" onClick={() => send.cancel()}>
          لغو
        </button>
      )}
    </span>
  );
}

function FileTile({ message, attachment, onOpen }: { message: Message; attachment: Attachment; onOpen(): void }) {
  const title = attachment.category === 'audio' && typeof attachment.metadata?.title === 'string' ? attachment.metadata.title : attachment.fileName;
  const playable = (attachment.category === 'audio' || attachment.category === 'voice') && attachment.url && !isUploading(attachment);
  return (
    <div className="chat-file-tile" data-category={attachment.category}>
      <span className="chat-tile-icon" aria-hidden="true">
        <AttachmentKindIcon category={attachment.category} />
      </span>
      {opensInViewer(attachment) ? (
        <button type="button" className="chat-file-name chat-file-open" onClick={onOpen} aria-label={`باز کردن ${attachment.fileName}`}>
          {title}
        </button>
      ) : (
        <span className="chat-file-name">{title}</span>
      )}
      {playable && <audio src={attachment.url!} controls preload="none" aria-label={title} />}
      {attachment.category === 'voice' && (
        <span className="chat-waveform" aria-hidden="true">
          {waveformBars(attachment.waveform).map((height, index) => (
            <i key={index} style={{ height: `${Math.round(height * 100)}%` }} />
          ))}
        </span>
      )}
      {attachment.url && !isUploading(attachment) && (
        <a
          href={attachment.url}
          download={attachment.fileName}
          className="chat-file-download"
          onClick={instead(() => void downloadFile(attachment.url!, attachment.fileName))}
        >
          دانلود
        </a>
      )}
      <UploadState message={message} attachment={attachment} />
    </div>
  );
}

/** A message's attachments: an album of its pictures and videos, then its other files. */
export const AttachmentGallery = memo(function AttachmentGallery({ message }: { message: Message }) {
  const attachments = useMemo(() => attachmentsOf(message.attachments), [message.attachments]);
  const [viewing, setViewing] = useState<ViewerTarget | null>(null);
  if (attachments.length === 0) return null;
  const openSlide = (attachment: Attachment) => () => setViewing({ kind: 'slides', attachmentId: attachment.id });
  const visual = attachments.filter(isVisual);
  const others = attachments.filter((attachment) => !isVisual(attachment));
  const album = albumLayout(visual);
  const inAlbum = visual.length > 1;
  const lastRow = album.rows.length - 1;
  return (
    <div className="chat-attachments">
      {album.rows.length > 0 && (
        <div className="chat-album" style={{ maxWidth: ALBUM_MAX_WIDTH }}>
          {album.rows.map((cells, rowIndex) => (
            <div className="chat-album-row" key={rowIndex}>
              {cells.map(({ attachment, grow }, cellIndex) => (
                <figure
                  key={attachment.id}
                  className="chat-tile"
                  data-attachment-id={attachment.id}
                  style={{ flexGrow: grow, aspectRatio: String(grow) }}
                >
                  {attachment.category === 'image' ? (
                    <ImageTile attachment={attachment} inAlbum={inAlbum} onOpen={openSlide(attachment)} />
                  ) : (
                    <VideoTile attachment={attachment} onOpen={openSlide(attachment)} />
                  )}
                  <UploadState message={message} attachment={attachment} />
                  {album.hidden > 0 && rowIndex === lastRow && cellIndex === cells.length - 1 && (
                    <span className="chat-tile-more">+{persianNumber(album.hidden)}</span>
                  )}
                </figure>
              ))}
            </div>
          ))}
        </div>
      )}
      {others.map((attachment) => (
        <FileTile key={attachment.id} message={message} attachment={attachment} onOpen={() => setViewing({ kind: 'pdf', attachment })} />
      ))}
      {downloadAllTargets(attachments).length > 1 && (
        <button
          type="button"
          className="btn-link chat-download-all"
          onClick={() => void downloadAttachments(downloadAllTargets(attachments))}
        >
          دانلود همه
        </button>
      )}
      {viewing && <AttachmentViewer target={viewing} attachments={attachments} onClose={() => setViewing(null)} />}
    </div>
  );
});
