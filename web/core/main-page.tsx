import '../assets/base.css';
import '../assets/app.css';
import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { followLayout } from './shell/layout';
import { startWorkspace } from './shell/start-up';
import { WorkspaceApp } from './shell/workspace-app';

followLayout();
startWorkspace();

createRoot(document.getElementById('root')!).render(
  <StrictMode>
    <WorkspaceApp />
  </StrictMode>,
);
