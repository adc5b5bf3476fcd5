// The hidden background notification window: never shown, its scripts keep running.
import { startNotificationService } from './service/notification-service';

document.documentElement.dataset.page = 'notification-service';
startNotificationService().catch((error: unknown) => console.error('Notification service start-up error:', error));
