import { useState } from 'react';
import { toast } from 'sonner';
import { ModalDialog } from '../../core/dialog/modal-dialog';
import { ListSearchField } from '../list-tools';
import { ALL_CATEGORIES, CATEGORY_CHIPS, matchingTemplates } from './templates';

/** "قالب‌ها": the templates by category and search; choosing one only says it is coming. */
export function TemplateGallery({ onClose }: { onClose(): void }) {
  const [category, setCategory] = useState<string>(ALL_CATEGORIES);
  const [search, setSearch] = useState('');
  const shown = matchingTemplates(category, search);
  return (
    <ModalDialog open onOpenChange={(open) => !open && onClose()} title="قالب‌ها" description="یک قالب را انتخاب کنید تا شروع سریع‌تری داشته باشید.">
      <ListSearchField label="جستجو در قالب‌ها..." value={search} onChange={setSearch} />
      <div className="template-chips" role="group" aria-label="دسته">
        {CATEGORY_CHIPS.map((chip) => (
          <button key={chip} type="button" aria-pressed={chip === category} onClick={() => setCategory(chip)}>
            {chip}
          </button>
        ))}
      </div>
      {shown.length === 0 ? (
        <p className="drive-muted">نتیجه‌ای برای جستجوی شما پیدا نشد.</p>
      ) : (
        <ul className="template-list">
          {shown.map((template) => (
            <li key={template.id}>
              <button type="button" onClick={() => toast.info('در حال پیاده‌سازی')}>
                <strong>{template.title}</strong>
                <span className="drive-muted">{template.description}</span>
                {template.caption && <span className="template-caption">{template.caption}</span>}
              </button>
            </li>
          ))}
        </ul>
      )}
    </ModalDialog>
  );
}
