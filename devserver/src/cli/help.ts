export const HELP_TEXT = `devserver — a stand-in BraxoDesk workspace server for development and tests

Usage:
  npm --prefix devserver start -- [flags]
  node devserver/dist/main.js [flags]

Listeners (both on 127.0.0.1 only):
  --port <p>                 plain HTTP: the directory, and tenants chosen by the Host
                             header (default 8787)
  --tls-port <q>             HTTPS for the app: https://localhost:<q> is the directory,
                             https://<tenant domain>:<q> each organization (default p+1)

Storage:
  --data-dir <dir>           SQLite database, TLS files and updates live here
                             (default $XDG_DATA_HOME/braxo-devserver, else
                             ~/.local/share/braxo-devserver)
  --memory                   keep the database in memory; TLS files go to a temporary
                             folder removed at exit unless --tls-dir is given
  --tls-dir <dir>            where ca.pem, server.pem and spki-sha256.txt are kept
                             (default <data-dir>/tls)
  --print-cert-path          print the path of the CA certificate (ca.pem) and exit

Seed data:
  --seed demo                organizations alborz.localhost ("آلبرز") and zagros.localhost
                             ("زاگرس"), each with admin@<domain> and user1..user4@<domain>;
                             existing accounts are left as they are
  --demo-password <pw>       password of newly seeded accounts (default braxo-demo)
  --seed-orgs <n>            also seed org1.localhost .. org<n>.localhost (load runs)

Sign-in:
  --access-token-ttl <s>     access token lifetime in seconds (default 900)
  --refresh-token-ttl <s>    refresh token lifetime in seconds (default 2592000)
  --otp-fixed <code>         tests only: every one-time code is this 5-digit code
                             (codes are always printed on this console; no SMS is sent)

Content:
  --web-dist <dir>           web build served at / of each tenant origin
                             (default ../web/dist next to this devserver)
  --updates-dir <dir>        folder with manifest.json, archives and .minisig files for
                             /downloads/updater-latest.json (default <data-dir>/updates)

Output:
  --quiet                    no request log lines (warnings and errors still show)
  --help                     this text

When ready it prints "devserver listening http://127.0.0.1:<p>". SIGINT or SIGTERM stops it
and closes the database.
`;
