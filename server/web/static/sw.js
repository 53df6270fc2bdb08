// The installed page's service worker: it keeps the page and the last replies of the API it saw,
// so that the page opens at once on a later visit and, with the service or the link down, shows
// the last draws, plan and statistics (the page then says the link is lost and catches up once
// it is back). The event stream is never kept: it is the page's sign that the link is alive.
'use strict';

const CACHE = 'k3-page-1';
const PAGE = '/';
const FILES = ['/manifest.webmanifest', '/favicon.ico', '/static/icon-192.png', '/static/icon-512.png',
  '/static/icon-maskable-512.png', '/static/apple-touch-icon.png'];
const API = ['/api/draws', '/api/plan', '/api/statistics'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll([PAGE, ...FILES])).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name !== CACHE).map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

// The address a reply is kept under: without the event name the page adds for caches in front.
function keyOf(request) {
  const url = new URL(request.url);
  url.searchParams.delete('event');
  return url.href;
}

async function kept(key) {
  const cache = await caches.open(CACHE);
  return cache.match(key, { ignoreVary: true });
}

async function keep(key, reply) {
  if (reply.ok) await (await caches.open(CACHE)).put(key, reply.clone());
  return reply;
}

// The page: the kept one at once, while the service's is fetched and kept for the next visit;
// the page's stream then brings the draws made since.
async function page(event) {
  const fresh = fetch(event.request).then((reply) => keep(PAGE, reply));
  const old = await kept(PAGE);
  if (!old) return fresh;
  event.waitUntil(fresh.catch(() => undefined));
  return old;
}

// The API: the service's reply, kept; the kept one when the service cannot be reached.
async function api(request) {
  const key = keyOf(request);
  try {
    return await keep(key, await fetch(request));
  } catch (error) {
    const old = await kept(key);
    if (old) return old;
    throw error;
  }
}

self.addEventListener('fetch', (event) => {
  const url = new URL(event.request.url);
  if (event.request.method !== 'GET' || url.origin !== self.location.origin) return;
  if (event.request.mode === 'navigate' && url.pathname === PAGE) {
    event.respondWith(page(event));
  } else if (API.includes(url.pathname)) {
    event.respondWith(api(event.request));
  } else if (FILES.includes(url.pathname)) {
    event.respondWith(kept(url.pathname).then((old) => old || fetch(event.request)));
  }
});
