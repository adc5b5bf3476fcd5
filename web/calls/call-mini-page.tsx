import '../assets/base.css';

document.documentElement.dataset.page = 'call-mini';
