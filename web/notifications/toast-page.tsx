import '../assets/base.css';
import './toast/toast.css';
import { createRoot } from 'react-dom/client';
import { applyTheme, readPosition, ToastApp } from './toast/toast-app';

document.documentElement.dataset.page = 'notification';
applyTheme(new URLSearchParams(window.location.search).get('theme'));
createRoot(document.getElementById('root')!).render(<ToastApp position={readPosition(window.location.search)} />);
