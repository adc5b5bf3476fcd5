// The hidden background notification window: never shown, its scripts keep running.
document.documentElement.dataset.page = 'notification-service';
