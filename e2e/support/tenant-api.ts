import { request as httpRequest } from 'node:http';
import type { Devserver } from './devserver';

export interface ApiAnswer {
  status: number;
  json: any;
}

/** Calls one organization's API on the devserver's plain listener, as a test sets things up or checks them. */
export function tenantApi(devserver: () => Devserver, domain: string) {
  return (method: string, path: string, token: string | null, body?: unknown): Promise<ApiAnswer> =>
    new Promise((resolve, reject) => {
      const request = httpRequest(
        {
          host: '127.0.0.1',
          port: devserver().port,
          method,
          path,
          headers: { host: domain, 'content-type': 'application/json', ...(token ? { authorization: `Bearer ${token}` } : {}) },
        },
        (response) => {
          let text = '';
          response.on('data', (chunk) => (text += chunk));
          response.on('end', () => resolve({ status: response.statusCode ?? 0, json: text ? JSON.parse(text) : null }));
        },
      );
      request.on('error', reject);
      request.end(body === undefined ? undefined : JSON.stringify(body));
    });
}
