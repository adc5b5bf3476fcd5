import { useEffect } from 'react';
import { useAuth } from '../../core/session/auth-provider';
import { useTheme, type ThemeChoice } from '../../core/shell/theme';

/** Applies the profile's theme when the theme menu mounts and when it changes; saves a new choice. */
export function useThemePreference() {
  const { theme, setTheme } = useTheme();
  const { profile, updateProfile } = useAuth();
  const saved = profile?.theme ?? null;

  useEffect(() => {
    if (saved === 'dark' || saved === 'light') setTheme(saved);
  }, [saved, setTheme]);

  const choose = async (next: ThemeChoice) => {
    const previous = theme;
    setTheme(next);
    try {
      await updateProfile({ theme: next === 'system' ? null : next });
    } catch (error) {
      console.error('Failed to save theme preference:', error);
      setTheme(previous);
    }
  };
  return { theme, choose };
}
