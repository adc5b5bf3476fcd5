import { X509Certificate } from "node:crypto";
import { mkdtempSync, readFileSync, rmSync, statSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { ensureTlsMaterial, spkiSha256 } from "./certificates.js";

let dir: string;
beforeEach(() => {
  dir = mkdtempSync(join(tmpdir(), "devserver-tls-test-"));
});
afterEach(() => rmSync(dir, { recursive: true, force: true }));

const TENANTS = ["alborz.localhost", "zagros.localhost"];

describe("ensureTlsMaterial", () => {
  it("issues a local CA and a server certificate naming every tenant one by one", () => {
    const material = ensureTlsMaterial(dir, TENANTS);
    const cert = new X509Certificate(material.certPem);
    const ca = new X509Certificate(material.caCertPem);

    expect(material.issued).toBe(true);
    expect(cert.subjectAltName).toBe(
      "DNS:localhost, DNS:alborz.localhost, DNS:zagros.localhost, IP Address:127.0.0.1, IP Address:0:0:0:0:0:0:0:1",
    );
    expect(cert.checkIssued(ca) && cert.verify(ca.publicKey)).toBe(true);
    expect(ca.ca).toBe(true);
    expect(cert.ca).toBe(false);
    expect(cert.keyUsage).toEqual(["1.3.6.1.5.5.7.3.1"]);
    expect(readFileSync(join(dir, "ca.pem"), "utf8")).toBe(material.caCertPem);
    expect(material.caCertPath).toBe(join(dir, "ca.pem"));
  });

  it("writes the server key's SPKI hash for Chromium's allow-list and keeps the keys private", () => {
    const material = ensureTlsMaterial(dir, TENANTS);
    expect(readFileSync(join(dir, "spki-sha256.txt"), "utf8")).toBe(`${material.spkiSha256}\n`);
    expect(material.spkiSha256).toBe(spkiSha256(material.certPem));
    expect(material.spkiSha256).toMatch(/^[A-Za-z0-9+/]{43}=$/);
    for (const key of ["ca-key.pem", "server-key.pem"]) expect(statSync(join(dir, key)).mode & 0o077).toBe(0);
  });

  it("reuses what it made as long as it still fits", () => {
    const first = ensureTlsMaterial(dir, TENANTS);
    const second = ensureTlsMaterial(dir, [...TENANTS].reverse());
    expect(second.issued).toBe(false);
    expect(second.certPem).toBe(first.certPem);
  });

  it("reissues the server certificate, under the same CA, when a tenant is added", () => {
    const first = ensureTlsMaterial(dir, TENANTS);
    const second = ensureTlsMaterial(dir, [...TENANTS, "org1.localhost"]);
    expect(second.issued).toBe(true);
    expect(second.caCertPem).toBe(first.caCertPem);
    expect(new X509Certificate(second.certPem).subjectAltName).toContain("DNS:org1.localhost");
  });

  it("reissues the server certificate within 30 days of its end", () => {
    const first = ensureTlsMaterial(dir, TENANTS);
    const nearTheEnd = Date.now() + 370 * 24 * 3600 * 1000;
    const second = ensureTlsMaterial(dir, TENANTS, nearTheEnd);
    expect(second.issued).toBe(true);
    expect(second.caCertPem).toBe(first.caCertPem);
  });
});
