import { crc32, inflateSync } from "node:zlib";
import { describe, expect, it } from "vitest";
import { samplePdf, samplePng } from "./sample-files.js";

/** Splits a PNG into its chunks, checking each chunk's CRC as a decoder would. */
function pngChunks(png: Buffer): { type: string; data: Buffer }[] {
  const chunks: { type: string; data: Buffer }[] = [];
  for (let at = 8; at < png.length; ) {
    const length = png.readUInt32BE(at);
    const typed = png.subarray(at + 4, at + 8 + length);
    expect(png.readUInt32BE(at + 8 + length)).toBe(crc32(typed));
    chunks.push({ type: typed.subarray(0, 4).toString("latin1"), data: typed.subarray(4) });
    at += 12 + length;
  }
  return chunks;
}

describe("the seeded sample files", () => {
  it.each([1, 2, 32])("a %i-pixel PNG decodes to that many rows of RGB pixels", (size) => {
    const png = samplePng(size);
    expect(png.subarray(0, 8).toString("hex")).toBe("89504e470d0a1a0a");
    const chunks = pngChunks(png);
    expect(chunks.map((chunk) => chunk.type)).toEqual(["IHDR", "IDAT", "IEND"]);
    const header = chunks[0]!.data;
    expect([header.readUInt32BE(0), header.readUInt32BE(4), header[8], header[9]]).toEqual([size, size, 8, 2]);
    const pixels = inflateSync(chunks[1]!.data);
    expect(pixels.length).toBe(size * (1 + size * 3));
  });

  it.each([
    { name: "plain lines", lines: ["BraxoDesk", "A sample document."] },
    { name: "brackets and a backslash, escaped", lines: ["(a) \\ b)"] },
  ])("a PDF with $name has a cross-reference table that points at each object", ({ lines }) => {
    const text = samplePdf(lines).toString("latin1");
    expect(text.startsWith("%PDF-1.4\n")).toBe(true);
    expect(text.endsWith("%%EOF\n")).toBe(true);
    const startxref = Number(/startxref\n(\d+)\n/.exec(text)![1]);
    expect(text.slice(startxref, startxref + 5)).toBe("xref\n");
    const entries = text.slice(startxref).split("\n").slice(3, 8);
    entries.forEach((entry, index) => {
      expect(entry).toMatch(/^\d{10} 00000 n $/);
      expect(text.slice(Number(entry.slice(0, 10))).startsWith(`${index + 1} 0 obj\n`)).toBe(true);
    });
    const length = Number(/\/Length (\d+)/.exec(text)![1]);
    const stream = text.slice(text.indexOf("stream\n") + 7);
    expect(stream.slice(length)).toMatch(/^\nendstream/);
    expect(stream.slice(0, length)).toContain(`(${lines[0]!.replace(/[()\\]/g, (c) => `\\${c}`)}) Tj`);
  });
});
