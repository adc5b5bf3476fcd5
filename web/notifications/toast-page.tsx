import '../assets/base.css';

document.documentElement.dataset.page = 'notification';
