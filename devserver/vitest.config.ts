import { defineConfig } from "vitest/config";

export default defineConfig({
  test: {
    include: ["src/**/*.test.ts"],
    // Two cores are shared with other work; a couple of workers is enough.
    maxWorkers: 2,
    testTimeout: 20000,
  },
});
