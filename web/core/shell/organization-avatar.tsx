import { useState } from 'react';

/** Two letters for an organization without a logo: the first letters of two words, else two characters. */
export function organizationInitials(title: string): string {
  const words = title.trim().split(/\s+/).filter(Boolean);
  if (words.length >= 2) return (Array.from(words[0]!)[0]! + Array.from(words[1]!)[0]!).toUpperCase();
  return Array.from(title.trim()).slice(0, 2).join('').toUpperCase();
}

/** A gradient that stays the same for a title: a 31-based hash of its UTF-16 units picks two hues. */
export function organizationGradient(title: string): string {
  let hash = 0;
  for (let index = 0; index < title.length; index += 1) hash = (Math.imul(hash, 31) + title.charCodeAt(index)) | 0;
  const unsigned = hash >>> 0;
  const hue1 = unsigned % 360;
  const hue2 = (hue1 + 40 + ((unsigned >>> 16) % 40)) % 360;
  return `linear-gradient(135deg, hsl(${hue1} 70% 50%), hsl(${hue2} 70% 40%))`;
}

export function OrganizationAvatar({ title, logoUrl, size = 40 }: { title: string; logoUrl?: string | null; size?: number }) {
  const [failed, setFailed] = useState(false);
  const style = { width: size, height: size, fontSize: size * 0.38 };
  if (logoUrl && !failed) {
    return (
      <span className="org-avatar" style={style} aria-hidden="true">
        <img src={logoUrl} alt="" onError={() => setFailed(true)} />
      </span>
    );
  }
  return (
    <span className="org-avatar" style={{ ...style, background: organizationGradient(title) }} aria-hidden="true">
      {organizationInitials(title)}
    </span>
  );
}
