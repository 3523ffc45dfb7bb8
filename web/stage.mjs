// Lays out the web page from the program's two builds and the page's own
// files, ready to upload or to open:
//   node web/stage.mjs SOURCE_DIR BUILT_DIR OUT_DIR [--base-url URL]
// BUILT_DIR holds prechod.js, prechod.wasm and prechod-inline.js (web/inline.mjs makes it), and
// poster.png, the story's first picture (prechod-replay --frame 0), preview.png and
// screenshot-narrow.png, a moment of it for link previews and installers. It fills
// in what only the finished files can say: the Content-Security-Policy,
// which allows the page's inline script and style by their hashes, and the
// service worker's list of files with the hash of this build that names
// its cache.
import {createHash} from 'node:crypto';
import {copyFileSync, mkdirSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync} from 'node:fs';
import {join} from 'node:path';
import {brotliCompressSync, constants, gzipSync} from 'node:zlib';

const [source, built, out, option, baseArgument] = process.argv.slice(2);
if (!out || (option && (option !== '--base-url' || !baseArgument))) {
  console.error('usage: node web/stage.mjs SOURCE_DIR BUILT_DIR OUT_DIR [--base-url URL]');
  process.exit(2);
}
// The address the page is served from, for the tags of a link's preview:
// an http(s) address of a folder, or none (they stay relative).
let base = '';
if (baseArgument) {
  let url;
  try {
    url = new URL(baseArgument);
  } catch (e) {
    console.error(`stage: --base-url ${baseArgument} is not an address`);
    process.exit(2);
  }
  if (url.protocol !== 'https:' && url.protocol !== 'http:') {
    console.error(`stage: --base-url ${baseArgument} is not an http(s) address`);
    process.exit(2);
  }
  if (!url.pathname.endsWith('/'))
    url.pathname += '/';
  url.search = url.hash = '';
  base = url.href;
}
const attribute = text => text.replace(/&/g, '&amp;').replace(/"/g, '&quot;').replace(/</g, '&lt;').replace(/>/g, '&gt;');

const sha256 = data => createHash('sha256').update(data).digest();

rmSync(out, {recursive: true, force: true});
mkdirSync(join(out, 'icons'), {recursive: true});
// The large files are named by their content (prechod.0123456789abcdef.wasm),
// so that a server may let browsers keep them for good; a new build has
// new names.
const hashed = {};
for (const name of ['prechod.js', 'prechod.wasm', 'poster.png', 'preview.png', 'screenshot-narrow.png']) {
  const data = readFileSync(join(built, name));
  const dot = name.lastIndexOf('.');
  hashed[name] = `${name.substring(0, dot)}.${sha256(data).subarray(0, 8).toString('hex')}${name.substring(dot)}`;
  writeFileSync(join(out, hashed[name]), data);
}
copyFileSync(join(built, 'prechod-inline.js'), join(out, 'prechod-inline.js'));
copyFileSync(join(source, 'web', 'timing.js'), join(out, 'timing.js'));
const named = text => text.replace(/\b(prechod\.js|prechod\.wasm|poster\.png|preview\.png|screenshot-narrow\.png)\b/g,
  name => hashed[name]);
writeFileSync(join(out, 'manifest.webmanifest'),
  named(readFileSync(join(source, 'web', 'manifest.webmanifest'), 'utf8')));
for (const dir of [join(source, 'dist', 'icons'), join(source, 'web', 'icons')]) {
  for (const name of readdirSync(dir).filter(n => n.endsWith('.png')))
    copyFileSync(join(dir, name), join(out, 'icons', name));
}

// The policy: nothing but the page's own files, its one inline script and
// style, and the compilation of WebAssembly.
const page = readFileSync(join(source, 'web', 'index.html'), 'utf8')
  .replaceAll('@POSTER@', hashed['poster.png'])
  .replaceAll('@PRECHOD_JS@', hashed['prechod.js'])
  .replaceAll('@PRECHOD_WASM@', hashed['prechod.wasm'])
  .replaceAll('@PREVIEW@', hashed['preview.png'])
  .replaceAll('@BASE@', attribute(base))
  .replace(/^.*@URL@.*\n/m, line => base ? line.replace('@URL@', attribute(base)) : '');
const inline = tag => {
  const found = [...page.matchAll(new RegExp(`<${tag}[^>]*>([^]*?)</${tag}>`, 'g'))].map(m => m[1]);
  if (found.length !== 1)
    throw new Error(`index.html: ${found.length} <${tag}> elements, one expected`);
  return `'sha256-${sha256(found[0]).toString('base64')}'`;
};
const policy = [
  "default-src 'none'",
  `script-src 'self' 'wasm-unsafe-eval' ${inline('script')}`,
  `style-src ${inline('style')}`,
  "img-src 'self'",
  "connect-src 'self'",
  "manifest-src 'self'",
  "worker-src 'self'",
  "base-uri 'none'",
  "form-action 'none'",
].join('; ');
writeFileSync(join(out, 'index.html'), page.replace('@CSP@', policy));

// What the service worker keeps: what a visit from a server uses, with the
// favicons the page links. Not the inline build (only for file://, where no
// worker runs), nor the manifest's larger icons, which a browser fetches
// and keeps itself when it installs the page.
const files = ['index.html', hashed['prechod.js'], hashed['prechod.wasm'], hashed['poster.png'], 'timing.js',
  'manifest.webmanifest', 'icons/16x16.png', 'icons/32x32.png'];
// The same digest the worker checks what it fetched against.
const build = sha256(Buffer.concat(files.map(f => sha256(readFileSync(join(out, f)))))).subarray(0, 8).toString('hex');
const worker = readFileSync(join(source, 'web', 'sw.js'), 'utf8')
  .replace("'@BUILD@'", `'${build}'`)
  .replace('@FILES@', JSON.stringify(files))
  .replace('@PROGRAM@', JSON.stringify([hashed['prechod.js'], hashed['prechod.wasm']]));
writeFileSync(join(out, 'sw.js'), worker);

// A compressed copy beside each text and WebAssembly file, for a server
// that sends FILE.br or FILE.gz to a browser that takes it
// (scripts/serve-web.py does).
const compressible = /\.(html|js|mjs|wasm|webmanifest|json|css|svg)$/;
const walk = dir => readdirSync(dir).flatMap(n => statSync(join(dir, n)).isDirectory() ? walk(join(dir, n)) : [join(dir, n)]);
let plain = 0, compressed = 0;
for (const path of walk(out).filter(p => compressible.test(p))) {
  const data = readFileSync(path);
  const br = brotliCompressSync(data, {params: {
    [constants.BROTLI_PARAM_QUALITY]: constants.BROTLI_MAX_QUALITY,
    [constants.BROTLI_PARAM_SIZE_HINT]: data.length,
  }});
  writeFileSync(path + '.br', br);
  writeFileSync(path + '.gz', gzipSync(data, {level: 9}));
  plain += data.length;
  compressed += br.length;
}
console.log(`stage: build ${build}, ${files.length} files kept for offline use; ` +
  `text and WebAssembly ${plain} bytes, ${compressed} with Brotli`);
