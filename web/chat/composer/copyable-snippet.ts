import { InputRule, Node } from '@tiptap/core';

/** `[[text]]` typed in the composer: a snippet the reader copies with one click. */
export const CopyableSnippet = Node.create({
  name: 'copyableItem',
  group: 'inline',
  inline: true,
  atom: true,
  addAttributes() {
    return {
      value: {
        default: '',
        parseHTML: (element) => element.getAttribute('data-value') ?? element.textContent ?? '',
        renderHTML: (attributes) => ({ 'data-value': attributes.value as string }),
      },
    };
  },
  parseHTML() {
    return [{ tag: 'span[data-type="copyable-item"]' }];
  },
  renderHTML({ node, HTMLAttributes }) {
    return ['span', { ...HTMLAttributes, 'data-type': 'copyable-item' }, node.attrs.value as string];
  },
  renderText({ node }) {
    return node.attrs.value as string;
  },
  addInputRules() {
    return [
      new InputRule({
        find: /\[\[([^[\]]+)\]\]$/,
        handler: ({ state, range, match }) => {
          state.tr.replaceWith(range.from, range.to, this.type.create({ value: match[1]!.trim() }));
        },
      }),
    ];
  },
});
