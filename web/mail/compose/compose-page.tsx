import { useNavigate } from 'react-router-dom';
import { DraftComposer } from './draft-composer';

/** `/panel/compose`: a new message. */
export function ComposePage() {
  const navigate = useNavigate();
  return <DraftComposer kind="compose" exitTo={() => navigate('/panel/messages')} />;
}

export const Component = ComposePage;
