import { useEffect, useState } from 'react';
import { isLaunchAtLoginEnabled, setLaunchAtLogin } from '../../core/host/shell-commands';

/** The host's start-at-login setting: read at mount, re-read after every change. */
export function useLaunchAtLogin() {
  const [enabled, setEnabled] = useState<boolean | null>(null);
  useEffect(() => {
    let current = true;
    isLaunchAtLoginEnabled().then(
      (value) => current && setEnabled(value),
      () => current && setEnabled(null),
    );
    return () => {
      current = false;
    };
  }, []);
  const toggle = async () => {
    try {
      await setLaunchAtLogin(!enabled);
    } finally {
      setEnabled(await isLaunchAtLoginEnabled().catch(() => null));
    }
  };
  return { enabled, toggle };
}
