const COLOURS = ['#2563eb', '#16a34a', '#d97706', '#db2777', '#7c3aed', '#0891b2', '#dc2626', '#4b5563'];

function colourOf(id: string): string {
  let hash = 0;
  for (const char of id) hash = (hash * 31 + char.charCodeAt(0)) >>> 0;
  return COLOURS[hash % COLOURS.length]!;
}

/** A person's picture, or the first letter of the name on a colour of its own. */
export function PersonAvatar({ id, name, url, size = 32 }: { id: string; name: string; url: string | null; size?: number }) {
  return (
    <span
      className="mail-avatar"
      style={{ width: size, height: size, background: url ? undefined : colourOf(id), fontSize: size * 0.45 }}
      aria-hidden="true"
    >
      {url ? <img src={url} alt="" /> : name.trim().charAt(0)}
    </span>
  );
}
