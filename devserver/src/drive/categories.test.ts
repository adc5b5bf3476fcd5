import { describe, expect, it } from "vitest";
import { driveCategoryOf, mimeTypeFor } from "./categories.js";

describe("file types and categories", () => {
  it.each([
    { given: "image/PNG", name: "a.png", mimeType: "image/PNG", category: "image" },
    { given: "text/csv; charset=utf-8", name: "t.csv", mimeType: "text/csv; charset=utf-8", category: "excel" },
    { given: "application/msword", name: "old", mimeType: "application/msword", category: "docx" },
    { given: "application/octet-stream", name: "photo.JPG", mimeType: "image/jpeg", category: "image" },
    { given: "", name: "memo.docx", mimeType: "application/vnd.openxmlformats-officedocument.wordprocessingml.document", category: "docx" },
    { given: undefined, name: "voice.opus", mimeType: "audio/ogg", category: "audio" },
    { given: "application/octet-stream", name: ".pdf", mimeType: "application/octet-stream", category: "other" },
    { given: "application/zip", name: "archive.zip", mimeType: "application/zip", category: "other" },
    { given: "text/plain", name: "not-really.pdf", mimeType: "text/plain", category: "other" },
  ])("$given named $name is kept as $mimeType in $category", ({ given, name, mimeType, category }) => {
    const kept = mimeTypeFor(given, name);
    expect(kept).toBe(mimeType);
    expect(driveCategoryOf(kept, name)).toBe(category);
  });
});
