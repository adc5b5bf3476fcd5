import type { TemplateInput } from '../../mail/compose/compose-api';

/** Whether template HTML holds something once its empty paragraphs are taken out. */
const hasContent = (html: string) => html.replace(/<p>(\s|&nbsp;|<br\s*\/?>)*<\/p>/g, '').trim() !== '';

/** The template to send from the form, or the refusal: a title is required, and content that is not empty. */
export function templateInputOf(form: { title: string; category: string; description: string; content: string }): TemplateInput | string {
  const title = form.title.trim();
  if (title === '') return 'عنوان قالب الزامی است';
  if (!hasContent(form.content)) return 'محتوای قالب الزامی است';
  const optional = (text: string) => (text.trim() === '' ? null : text.trim());
  return { title, category: optional(form.category), description: optional(form.description), content: form.content };
}
