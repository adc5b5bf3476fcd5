/** The text of a key file, trimmed (files saved by editors often end in a newline). Rejects when unreadable. */
export async function readKeyFile(file: Blob): Promise<string> {
  return (await file.text()).trim();
}
