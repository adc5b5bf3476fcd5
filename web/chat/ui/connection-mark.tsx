import { useNetworkIndicator } from '../../core/offline';

/** Nothing while connected; otherwise why new messages may be late. */
export function ConnectionMark() {
  const indicator = useNetworkIndicator();
  if (indicator === 'online') return null;
  return indicator === 'offline' ? (
    <span className="chat-connection offline" role="status" style={{ color: '#dc2626' }}>
      آفلاین
    </span>
  ) : (
    <span className="chat-connection reconnecting pulse" role="status" style={{ color: '#d97706' }}>
      در حال اتصال…
    </span>
  );
}
