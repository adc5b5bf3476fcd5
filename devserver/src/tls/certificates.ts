import { createHash, createPublicKey, generateKeyPairSync, randomBytes, X509Certificate } from "node:crypto";
import { existsSync, mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import forge from "node-forge";

export interface TlsMaterial {
  dir: string;
  caCertPath: string;
  caCertPem: string;
  certPem: string;
  keyPem: string;
  /** Base64 SHA-256 of the server key's SubjectPublicKeyInfo, for Chromium's SPKI allow-list flag. */
  spkiSha256: string;
  /** True when the server certificate was (re)issued by this call. */
  issued: boolean;
}

export const TLS_FILES = {
  caCert: "ca.pem",
  caKey: "ca-key.pem",
  cert: "server.pem",
  key: "server-key.pem",
  spki: "spki-sha256.txt",
} as const;

const DAY_MS = 24 * 3600 * 1000;
const CA_LIFETIME_DAYS = 3650;
const SERVER_LIFETIME_DAYS = 397;
const RENEW_BEFORE_DAYS = 30;
const LOOPBACK_ADDRESSES = ["127.0.0.1", "::1"];

function rsaKeyPair(): { privatePem: string; publicPem: string } {
  const { privateKey, publicKey } = generateKeyPairSync("rsa", {
    modulusLength: 2048,
    publicKeyEncoding: { type: "spki", format: "pem" },
    privateKeyEncoding: { type: "pkcs1", format: "pem" },
  });
  return { privatePem: privateKey, publicPem: publicKey };
}

function serialNumber(): string {
  const bytes = randomBytes(16);
  bytes[0] = (bytes[0] ?? 0) & 0x7f; // a positive integer
  return bytes.toString("hex");
}

function validity(cert: forge.pki.Certificate, now: number, days: number): void {
  cert.validity.notBefore = new Date(now - DAY_MS);
  cert.validity.notAfter = new Date(now + days * DAY_MS);
}

function issueCa(now: number): { certPem: string; keyPem: string } {
  const keys = rsaKeyPair();
  const cert = forge.pki.createCertificate();
  cert.publicKey = forge.pki.publicKeyFromPem(keys.publicPem);
  cert.serialNumber = serialNumber();
  validity(cert, now, CA_LIFETIME_DAYS);
  const name = [
    { name: "commonName", value: `BraxoDesk devserver local CA ${randomBytes(4).toString("hex")}` },
    { name: "organizationName", value: "BraxoDesk devserver" },
  ];
  cert.setSubject(name);
  cert.setIssuer(name);
  cert.setExtensions([
    { name: "basicConstraints", cA: true, pathLenConstraint: 0, critical: true },
    { name: "keyUsage", keyCertSign: true, cRLSign: true, critical: true },
    { name: "subjectKeyIdentifier" },
  ]);
  cert.sign(forge.pki.privateKeyFromPem(keys.privatePem), forge.md.sha256.create());
  return { certPem: forge.pki.certificateToPem(cert), keyPem: keys.privatePem };
}

function issueServer(caCertPem: string, caKeyPem: string, hostnames: string[], now: number) {
  const ca = forge.pki.certificateFromPem(caCertPem);
  const keys = rsaKeyPair();
  const cert = forge.pki.createCertificate();
  cert.publicKey = forge.pki.publicKeyFromPem(keys.publicPem);
  cert.serialNumber = serialNumber();
  validity(cert, now, SERVER_LIFETIME_DAYS);
  cert.setSubject([{ name: "commonName", value: "localhost" }]);
  cert.setIssuer(ca.subject.attributes);
  cert.setExtensions([
    { name: "basicConstraints", cA: false, critical: true },
    { name: "keyUsage", digitalSignature: true, keyEncipherment: true, critical: true },
    { name: "extKeyUsage", serverAuth: true },
    {
      name: "subjectAltName",
      // Every name is listed on its own: browsers do not accept a wildcard under `localhost`.
      altNames: [
        ...hostnames.map((value) => ({ type: 2, value })),
        ...LOOPBACK_ADDRESSES.map((ip) => ({ type: 7, ip })),
      ],
    },
    { name: "subjectKeyIdentifier" },
    { name: "authorityKeyIdentifier", keyIdentifier: ca.generateSubjectKeyIdentifier().getBytes() },
  ]);
  cert.sign(forge.pki.privateKeyFromPem(caKeyPem), forge.md.sha256.create());
  return { certPem: forge.pki.certificateToPem(cert), keyPem: keys.privatePem };
}

export function spkiSha256(certOrKeyPem: string): string {
  const der = createPublicKey(certOrKeyPem).export({ type: "spki", format: "der" });
  return createHash("sha256").update(der).digest("base64");
}

function dnsNames(cert: X509Certificate): Set<string> {
  return new Set(
    (cert.subjectAltName ?? "")
      .split(", ")
      .filter((entry) => entry.startsWith("DNS:"))
      .map((entry) => entry.slice(4)),
  );
}

function stillGood(cert: X509Certificate, now: number): boolean {
  return new Date(cert.validTo).getTime() - now > RENEW_BEFORE_DAYS * DAY_MS;
}

function readIfPresent(path: string): string | null {
  return existsSync(path) ? readFileSync(path, "utf8") : null;
}

/**
 * Makes sure the folder holds a local CA and a server certificate naming `localhost`, the
 * loopback addresses and every tenant domain. The CA is kept across starts so that trusting it
 * once is enough; the server certificate is reissued when a tenant is added or it nears expiry.
 */
export function ensureTlsMaterial(dir: string, hostnames: readonly string[], now = Date.now()): TlsMaterial {
  mkdirSync(dir, { recursive: true, mode: 0o700 });
  const path = (name: keyof typeof TLS_FILES) => join(dir, TLS_FILES[name]);
  const names = [...new Set(["localhost", ...hostnames])];

  let caCertPem = readIfPresent(path("caCert"));
  let caKeyPem = readIfPresent(path("caKey"));
  if (!caCertPem || !caKeyPem || !stillGood(new X509Certificate(caCertPem), now)) {
    ({ certPem: caCertPem, keyPem: caKeyPem } = issueCa(now));
    writeFileSync(path("caKey"), caKeyPem, { mode: 0o600 });
    writeFileSync(path("caCert"), caCertPem, { mode: 0o644 });
  }
  const ca = new X509Certificate(caCertPem);

  let certPem = readIfPresent(path("cert"));
  let keyPem = readIfPresent(path("key"));
  let issued = false;
  const current = certPem ? new X509Certificate(certPem) : null;
  const usable =
    current !== null &&
    keyPem !== null &&
    current.checkIssued(ca) &&
    current.verify(ca.publicKey) &&
    stillGood(current, now) &&
    names.every((name) => dnsNames(current).has(name));
  if (!usable) {
    ({ certPem, keyPem } = issueServer(caCertPem, caKeyPem, names, now));
    writeFileSync(path("key"), keyPem, { mode: 0o600 });
    writeFileSync(path("cert"), certPem, { mode: 0o644 });
    issued = true;
  }
  const spki = spkiSha256(keyPem as string);
  writeFileSync(path("spki"), `${spki}\n`, { mode: 0o644 });
  return {
    dir,
    caCertPath: path("caCert"),
    caCertPem,
    certPem: certPem as string,
    keyPem: keyPem as string,
    spkiSha256: spki,
    issued,
  };
}
