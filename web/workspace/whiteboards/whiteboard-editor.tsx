import { Excalidraw, exportToBlob, MainMenu, restoreElements, serializeAsJSON } from '@excalidraw/excalidraw';
import '@excalidraw/excalidraw/index.css';
import type { ExcalidrawImperativeAPI } from '@excalidraw/excalidraw/types';
import { ArrowRight, Pencil, Users } from 'lucide-react';
import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState, type DragEvent } from 'react';
import { useNavigate } from 'react-router-dom';
import { toast } from 'sonner';
import { useTheme } from '../../core/shell/theme';
import { getBoard } from './api';
import { boardStore } from './local-store';
import { UNTITLED, type Board } from './model';
import { openBoard, type OpenedScene } from './open-board';
import { keepDocumentDirection } from './asset-path';
import { EDITOR_LANGUAGE, offerPersianToEditor } from './editor-language';
import { PREVIEW_EXPORT_SCALE, sha1Hex, shrinkPreview, whenIdle } from './preview';
import { RenameDialog } from './rename-dialog';
import { drawnFingerprint } from './scene-change';
import { finishBoard, pusherFor } from './runner';
import { sendKeepAlivePush } from './sync';
import { keepAliveTokens } from '../../core/api/keepalive-request';
import './whiteboards.css';

offerPersianToEditor();

export const SAVE_DELAY_MS = 400;
export const PREVIEW_INTERVAL_MS = 10_000;
export const PUSH_INTERVAL_MS = 2000;
/** The editor's own default background; its dark theme draws it dark. */
const DEFAULT_BACKGROUND = '#ffffff';
const NO_IMAGES_TEXT = 'افزودن تصویر به بوم پشتیبانی نمی‌شود';

type SceneElements = Parameters<typeof serializeAsJSON>[0];
type SceneState = Parameters<typeof serializeAsJSON>[1];
type SceneFiles = Parameters<typeof serializeAsJSON>[2];
interface Latest {
  elements: SceneElements;
  appState: SceneState;
  files: SceneFiles;
}

const carriesImage = (transfer: DataTransfer | null) =>
  Array.from(transfer?.items ?? []).some((item) => item.kind === 'file' && item.type.startsWith('image/'));

/** Opens a board in the scene editor, saves it locally as it changes and pushes it to the server. */
export function WhiteboardEditor({ boardId }: { boardId: string }) {
  const navigate = useNavigate();
  useLayoutEffect(keepDocumentDirection, []);
  const [opened, setOpened] = useState<{ board: Board; scene: OpenedScene } | null>(null);

  useEffect(() => {
    let live = true;
    const controller = new AbortController();
    (async () => {
      const board = await getBoard(boardId, controller.signal);
      const scene = await openBoard(board, boardStore());
      if (live) setOpened({ board, scene });
    })().catch((error: unknown) => {
      if (!live) return;
      console.error('Load whiteboard error:', error);
      toast.error('بوم یافت نشد یا خطا در بارگذاری');
      navigate('/panel/whiteboard', { replace: true });
    });
    return () => {
      live = false;
      controller.abort();
    };
  }, [boardId, navigate]);

  if (!opened || opened.board.id !== boardId) {
    return (
      <div className="whiteboard-editor whiteboard-loading" role="status" aria-label="در حال بارگذاری">
        <div className="skeleton" />
      </div>
    );
  }
  return <SceneEditor key={boardId} board={opened.board} scene={opened.scene} />;
}

function SceneEditor({ board, scene }: { board: Board; scene: OpenedScene }) {
  const navigate = useNavigate();
  const { resolvedTheme } = useTheme();
  const [title, setTitle] = useState(board.title);
  const [renaming, setRenaming] = useState(false);
  const api = useRef<ExcalidrawImperativeAPI | null>(null);
  const latest = useRef<Latest | null>(null);
  const changes = useRef(0);
  const saveTimer = useRef<number | null>(null);
  const lastSaved = useRef<string | null>(null);
  // The drawing as opened, restored as the editor restores it: the editor reports it back (its
  // versions moved on, re-serialized) whenever it likes, which is no edit to push. Until the
  // drawing differs from it, nothing is saved; the first real edit always is.
  const openedDrawing = useMemo(() => drawnFingerprint(restoreElements(scene.elements as SceneElements, null, { repairBindings: true })), [scene]);
  const untouched = useRef(true);
  const previewedAt = useRef(0);
  const previewHash = useRef<string | null>(null);
  const theme = useRef(resolvedTheme);
  theme.current = resolvedTheme;
  const store = boardStore();
  const boardId = board.id;

  const serialize = useCallback(() => {
    const scene = latest.current;
    return scene ? serializeAsJSON(scene.elements, scene.appState, scene.files, 'database') : null;
  }, []);

  /** Writes the latest scene into the local record when it differs from what was last written. */
  const save = useCallback(async () => {
    if (saveTimer.current !== null) {
      window.clearTimeout(saveTimer.current);
      saveTimer.current = null;
    }
    const current = latest.current;
    if (!current) return;
    const started = performance.now();
    if (untouched.current) {
      if (drawnFingerprint(current.elements) === openedDrawing) return;
      untouched.current = false;
    }
    const content = serialize();
    // The save's main-thread work; bench/web/whiteboard-open.mjs reads it.
    performance.measure('whiteboard-save-serialize', { start: started });
    if (content === null || content === lastSaved.current) return;
    lastSaved.current = content;
    changes.current += 1;
    await store.update(boardId, { content, updatedAtLocal: new Date().toISOString(), dirty: true });
  }, [boardId, openedDrawing, serialize, store]);

  const onChange = useCallback(
    (elements: SceneElements, appState: SceneState, files: SceneFiles) => {
      latest.current = { elements, appState, files };
      if (saveTimer.current !== null) window.clearTimeout(saveTimer.current);
      saveTimer.current = window.setTimeout(() => {
        save().catch((error: unknown) => console.error('Save whiteboard error:', error));
      }, SAVE_DELAY_MS);
    },
    [save],
  );

  // Previews every 10 s when a save found the scene changed and it has something on it.
  useEffect(() => {
    const timer = window.setInterval(() => {
      const scene = latest.current;
      const at = changes.current;
      if (!scene || at === previewedAt.current || !scene.elements.some((element) => !element.isDeleted)) return;
      void (async () => {
        const png = await exportToBlob({
          elements: scene.elements,
          appState: { ...scene.appState, exportWithDarkMode: theme.current === 'dark', exportBackground: true },
          files: scene.files,
          mimeType: 'image/png',
          getDimensions: (width: number, height: number) => ({
            width: width * PREVIEW_EXPORT_SCALE,
            height: height * PREVIEW_EXPORT_SCALE,
            scale: PREVIEW_EXPORT_SCALE,
          }),
        });
        await whenIdle();
        const dataUrl = await shrinkPreview(png);
        const hash = await sha1Hex(dataUrl);
        if (hash !== previewHash.current) {
          await store.update(boardId, { thumbnailDataUrl: dataUrl, thumbnailDirty: true });
          previewHash.current = hash;
        }
        previewedAt.current = at;
      })().catch((error: unknown) => console.error('Whiteboard thumbnail export failed:', error));
    }, PREVIEW_INTERVAL_MS);
    return () => window.clearInterval(timer);
  }, [boardId, store]);

  // Pushes every 2 s; a hidden page pushes at once; a page going away sends what fits in a keep-alive.
  useEffect(() => {
    const pusher = pusherFor(boardId);
    const tokens = keepAliveTokens();
    const timer = window.setInterval(() => void pusher.push(), PUSH_INTERVAL_MS);
    const onHidden = () => {
      if (document.visibilityState === 'hidden') void save().then(() => pusher.pushAfterRunning());
    };
    const onLeave = () => {
      void save();
      // Only a board the person changed is sent; opening one alone never pushes it.
      if (untouched.current && lastSaved.current === null) return;
      const content = serialize() ?? lastSaved.current;
      if (content !== null) sendKeepAlivePush({ ...tokens.current(), boardId, content });
    };
    document.addEventListener('visibilitychange', onHidden);
    window.addEventListener('pagehide', onLeave);
    window.addEventListener('beforeunload', onLeave);
    return () => {
      window.clearInterval(timer);
      document.removeEventListener('visibilitychange', onHidden);
      window.removeEventListener('pagehide', onLeave);
      window.removeEventListener('beforeunload', onLeave);
      tokens.stop();
      // Closing the editor in the app: the pending save, then a normal push queued behind any running one.
      void finishBoard(boardId, save);
    };
  }, [boardId, save, serialize]);

  // The default background follows the theme.
  useEffect(() => {
    api.current?.updateScene({ appState: { viewBackgroundColor: DEFAULT_BACKGROUND } });
  }, [resolvedTheme]);

  // Pictures are not kept in a board's scene, so they are refused rather than lost on reopening.
  useEffect(() => {
    const onPaste = (event: ClipboardEvent) => {
      if (!carriesImage(event.clipboardData)) return;
      event.preventDefault();
      event.stopImmediatePropagation();
      toast.info(NO_IMAGES_TEXT);
    };
    window.addEventListener('paste', onPaste, true);
    return () => window.removeEventListener('paste', onPaste, true);
  }, []);
  const refuseDroppedImages = (event: DragEvent) => {
    if (!carriesImage(event.dataTransfer)) return;
    event.preventDefault();
    event.stopPropagation();
    if (event.type === 'drop') toast.info(NO_IMAGES_TEXT);
  };

  return (
    <div className="whiteboard-editor" onDragOverCapture={refuseDroppedImages} onDropCapture={refuseDroppedImages}>
      <Excalidraw
        excalidrawAPI={(instance) => {
          api.current = instance;
        }}
        initialData={{
          elements: scene.elements as SceneElements,
          appState: { ...(scene.appState ?? {}), viewBackgroundColor: DEFAULT_BACKGROUND },
          scrollToContent: true,
        }}
        onChange={onChange}
        theme={resolvedTheme}
        name={title || UNTITLED}
        langCode={EDITOR_LANGUAGE}
        UIOptions={{ canvasActions: { loadScene: false, changeViewBackgroundColor: false }, tools: { image: false } }}
      >
        <MainMenu>
          <MainMenu.Item icon={<ArrowRight size={16} aria-hidden />} onSelect={() => navigate('/panel/whiteboard')}>
            بازگشت به صفحه بوم‌ها
          </MainMenu.Item>
          <MainMenu.Item icon={<Pencil size={16} aria-hidden />} onSelect={() => setRenaming(true)}>
            {title || '—'}
          </MainMenu.Item>
          <MainMenu.Item icon={<Users size={16} aria-hidden />} onSelect={() => toast.info('همکاری آنلاین در حال پیاده‌سازی است')}>
            همکاری آنلاین
          </MainMenu.Item>
          <MainMenu.DefaultItems.Help />
        </MainMenu>
      </Excalidraw>
      {renaming && (
        <div dir="rtl">
          <RenameDialog
            board={{ id: boardId, title }}
            heading="تغییر نام برد"
            placeholder="نام برد"
            onRenamed={(renamed) => setTitle(renamed.title)}
            onClose={() => setRenaming(false)}
          />
        </div>
      )}
    </div>
  );
}

export default WhiteboardEditor;
