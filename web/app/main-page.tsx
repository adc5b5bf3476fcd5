import '../assets/base.css';
import '../assets/app.css';
import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { followLayout } from '../core/shell/layout';
import { startWorkspace } from '../core/shell/start-up';
import { WorkspaceApp } from './workspace-app';

followLayout();
startWorkspace();

createRoot(document.getElementById('root')!).render(
  <StrictMode>
    <WorkspaceApp />
  </StrictMode>,
);
