import { randomBytes } from "node:crypto";

let lastMs = -1;
let counter = 0;

/**
 * A version-7 UUID for `ms`: ids made later sort later as plain strings, which is how message
 * order and read positions are compared. A counter keeps ids of one millisecond in order.
 */
export function uuidV7(ms: number): string {
  if (ms === lastMs) counter = (counter + 1) & 0xfff;
  else {
    lastMs = ms;
    counter = 0;
  }
  const bytes = randomBytes(16);
  const time = BigInt(ms);
  for (let i = 0; i < 6; i += 1) bytes[i] = Number((time >> BigInt(8 * (5 - i))) & 0xffn);
  bytes[6] = 0x70 | (counter >> 8);
  bytes[7] = counter & 0xff;
  bytes[8] = 0x80 | ((bytes[8] ?? 0) & 0x3f);
  const hex = bytes.toString("hex");
  return `${hex.slice(0, 8)}-${hex.slice(8, 12)}-${hex.slice(12, 16)}-${hex.slice(16, 20)}-${hex.slice(20)}`;
}
