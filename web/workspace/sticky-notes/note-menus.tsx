import * as ContextMenu from '@radix-ui/react-context-menu';
import * as DropdownMenu from '@radix-ui/react-dropdown-menu';
import { Check, MoreHorizontal } from 'lucide-react';
import type { ReactNode } from 'react';
import { PALETTE, paletteEntry, type StickyNote } from './model';

export interface NoteCommands {
  setColor(id: string): void;
  rename(): void;
  toggleShown(): void;
  remove(): void;
  share?: () => void;
  goToMessage?: () => void;
  refreshChatCopy?: () => void;
}

type MenuKit = typeof DropdownMenu | typeof ContextMenu;

function PaletteItems({ kit, note, onPick }: { kit: MenuKit; note: StickyNote; onPick(id: string): void }) {
  const current = paletteEntry(note.colors.id)?.id;
  return (
    <>
      {PALETTE.map((entry) => (
        <kit.Item key={entry.id} className="menu-item sticky-palette-item" onSelect={() => onPick(entry.id)}>
          <span className="sticky-swatch" style={{ background: entry.light.colorHeader }} aria-hidden />
          {entry.label}
          {current === entry.id && <Check size={14} aria-label="انتخاب‌شده" />}
        </kit.Item>
      ))}
    </>
  );
}

/** "گزینه‌های بیشتر": the palette and "حذف نوت". */
export function MoreOptionsMenu({ note, commands }: { note: StickyNote; commands: NoteCommands }) {
  return (
    <DropdownMenu.Root dir="rtl">
      <DropdownMenu.Trigger className="sticky-tool" aria-label="گزینه‌های بیشتر" title="گزینه‌های بیشتر">
        <MoreHorizontal size={16} aria-hidden />
      </DropdownMenu.Trigger>
      <DropdownMenu.Portal>
        <DropdownMenu.Content className="menu" align="start">
          <DropdownMenu.Label className="menu-label">تغییر رنگ</DropdownMenu.Label>
          <PaletteItems kit={DropdownMenu} note={note} onPick={commands.setColor} />
          <DropdownMenu.Separator className="menu-separator" />
          <DropdownMenu.Item className="menu-item destructive" onSelect={commands.remove}>
            حذف نوت
          </DropdownMenu.Item>
        </DropdownMenu.Content>
      </DropdownMenu.Portal>
    </DropdownMenu.Root>
  );
}

/** The right-click menu of a card. */
export function NoteContextMenu({ note, commands, children }: { note: StickyNote; commands: NoteCommands; children: ReactNode }) {
  return (
    <ContextMenu.Root dir="rtl">
      <ContextMenu.Trigger asChild>{children}</ContextMenu.Trigger>
      <ContextMenu.Portal>
        <ContextMenu.Content className="menu">
          <ContextMenu.Sub>
            <ContextMenu.SubTrigger className="menu-item">تغییر رنگ</ContextMenu.SubTrigger>
            <ContextMenu.Portal>
              <ContextMenu.SubContent className="menu">
                <PaletteItems kit={ContextMenu} note={note} onPick={commands.setColor} />
              </ContextMenu.SubContent>
            </ContextMenu.Portal>
          </ContextMenu.Sub>
          {commands.goToMessage && (
            <ContextMenu.Item className="menu-item" onSelect={commands.goToMessage}>
              رفتن به پیام در گفتگو
            </ContextMenu.Item>
          )}
          {commands.refreshChatCopy && (
            <ContextMenu.Item className="menu-item" onSelect={commands.refreshChatCopy}>
              بروزرسانی محتوای چت
            </ContextMenu.Item>
          )}
          {commands.share && (
            <ContextMenu.Item className="menu-item" onSelect={commands.share}>
              ارسال به گفتگو
            </ContextMenu.Item>
          )}
          <ContextMenu.Item className="menu-item" onSelect={commands.rename}>
            تغییر نام
          </ContextMenu.Item>
          <ContextMenu.Item className="menu-item" onSelect={commands.toggleShown}>
            {note.isActive ? 'پنهان کردن' : 'نمایش'}
          </ContextMenu.Item>
          <ContextMenu.Separator className="menu-separator" />
          <ContextMenu.Item className="menu-item destructive" onSelect={commands.remove}>
            حذف
          </ContextMenu.Item>
        </ContextMenu.Content>
      </ContextMenu.Portal>
    </ContextMenu.Root>
  );
}
