import { Outlet } from 'react-router-dom';
import { CallLayer } from '../calls';
import { ChatProviders } from '../chat/chat-context';
import { EmojiProvider } from '../core/emoji';
import { DriveUploadRunner } from '../workspace/drive/upload-runner';

/**
 * Everything that runs for the signed-in person, mounted once above the panel and the account
 * pages: the offline layer with its outbox, the chat live channel, the call layer with its ring and
 * the drive's upload runner. Moving between any two pages stops none of them; a call goes on.
 */
export function SignedInFrame() {
  return (
    <EmojiProvider>
      <ChatProviders>
        <CallLayer>
          <DriveUploadRunner />
          <Outlet />
        </CallLayer>
      </ChatProviders>
    </EmojiProvider>
  );
}

export const Component = SignedInFrame;
