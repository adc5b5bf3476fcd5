const digits = new Intl.NumberFormat('fa-IR', { useGrouping: false });

/** A whole count as the reader sees it, in Persian digits and without grouping: "۱۲۵". */
export const persianNumber = (value: number): string => digits.format(value);
