/**
 * The personal-date emoji palette, 9 to a row, by theme: celebrations and birthdays (the cake
 * first), hearts, family and babies, work and office, study and school, health and sport, travel,
 * food and drink, flowers and weather, games, arts and music, achievements and symbols. The cake
 * stands twice, first and among the achievements.
 */
export const EMOJI_PALETTE: readonly string[] = [
  '🎂', '🎉', '🎊', '🎁', '🎈', '🥳', '🍰', '🧁', '🎆', '🎇', '🪅',
  '❤️', '🧡', '💛', '💚', '💙', '💜', '🤍', '💖', '💝', '💕',
  '👨‍👩‍👧', '👪', '👶', '🍼', '🤱', '💍', '💒', '👰', '🤵',
  '💼', '📅', '📌', '📝', '💻', '📊', '📞', '🗂️', '✉️', '🤝',
  '📚', '🎓', '✏️', '📖', '🏫', '🔬', '🧮',
  '💊', '🏥', '🩺', '🏃', '⚽', '🏋️', '🧘', '🚴', '🏊',
  '✈️', '🧳', '🚗', '🚆', '🏖️', '🏔️', '🗺️', '🏕️',
  '☕', '🍕', '🍽️', '🍎', '🍉', '🍵', '🥗', '🍫',
  '🌸', '🌹', '🌷', '🌻', '💐', '🌞', '🌧️', '❄️', '🌈', '🍂',
  '🎮', '🎲', '♟️', '🧩', '🎯',
  '🎵', '🎸', '🎹', '🎨', '🎬', '📷', '🎭',
  '🏆', '🥇', '🏅', '⭐', '🌟', '🎂', '🙏', '🎗️', '🕊️',
];

export const PALETTE_COLUMNS = 9;
