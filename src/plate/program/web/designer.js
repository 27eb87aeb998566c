// The dial designer: turns the form into the query of /plate.*, redraws the preview a
// moment after each change, and shows a refused value's message beside its field.
'use strict';

const redraw_delay_ms = 300;
const form = document.getElementById('designer');
const preview = document.getElementById('preview');
const status_line = document.getElementById('status');
const form_message = document.getElementById('form-message');
const formats = ['svg', 'pdf', 'png', 'json', 'dxf'];

let redraw_timer = 0;
let redraw_request = null;  // the preview fetch in flight, aborted by a newer one

// The time fields in use: the zone's, the meridian's, or neither.
function time_from() {
  return document.getElementById('time-from').value;
}

function field_in_use(element) {
  const field = element.closest('.field');
  return !field || !field.hidden;
}

// A text with its hemisphere letter, unless it carries its own letter already.
function joined_text(input) {
  const text = input.value.trim();
  const letter = form.querySelector(`select[data-joins="${input.id}"]`);
  if (!letter || text === '' || /[a-z]$/i.test(text)) return text;
  return text + letter.value;
}

// The options as the command line has them: [name, text] pairs, only those that differ
// from the program's defaults ("" is the text of a bare flag such as --dst).
function option_pairs() {
  const pairs = [];
  for (const element of form.elements) {
    if (!element.name || !field_in_use(element)) continue;
    if (element.type === 'checkbox') {
      if (element.checked) pairs.push([element.name, '']);
      continue;
    }
    const text = joined_text(element);
    // A tilted face is given by its tilt and facing, not by a plane's name.
    if (element.name === 'plane' && text === 'tilted') continue;
    if (text !== element.dataset.default) pairs.push([element.name, text]);
  }
  return pairs;
}

function query_of(pairs) {
  return pairs.map(([name, text]) =>
    encodeURIComponent(name) + '=' + encodeURIComponent(text)).join('&');
}

function shell_word(text) {
  return /^[\w.:+-]+$/.test(text) ? text : "'" + text.replace(/'/g, "'\\''") + "'";
}

function command_of(pairs) {
  const words = ['umbrastellacorn-plate'];
  for (const [name, text] of pairs) {
    words.push('--' + name);
    if (text !== '') words.push(shell_word(text));
  }
  return words.concat(['-o', 'plate.pdf']).join(' ');
}

function update_links(pairs) {
  const query = query_of(pairs);
  for (const format of formats)
    document.getElementById('download-' + format).href =
      `/plate.${format}` + (query ? '?' + query : '');
  document.getElementById('command').textContent = command_of(pairs);
}

// While a value is refused the links would download the message, not a plate.
function enable_downloads(enabled) {
  for (const format of formats) {
    const link = document.getElementById('download-' + format);
    if (enabled) link.removeAttribute('aria-disabled');
    else link.setAttribute('aria-disabled', 'true');
  }
}

function clear_messages() {
  for (const message of form.querySelectorAll('.message')) message.textContent = '';
  for (const field of form.querySelectorAll('[aria-invalid]'))
    field.removeAttribute('aria-invalid');
  form_message.textContent = '';
}

// The server's message names its option first ("--latitude: ..."); it goes beside that
// field, or above the preview when no field of that name is shown.
function show_message(text) {
  const named = /^--([a-z-]+)/.exec(text);
  const field = named && form.querySelector(`.field[data-option="${named[1]}"]`);
  if (field && !field.hidden) {
    field.querySelector('.message').textContent = text;
    const input = field.querySelector('input, select');
    if (input) input.setAttribute('aria-invalid', 'true');
  } else {
    form_message.textContent = text;
  }
}

// Header values arrive one character per byte; the server's warnings are UTF-8.
function utf8_text(header) {
  return new TextDecoder().decode(Uint8Array.from(header, (c) => c.charCodeAt(0)));
}

function show_plate(svg_text) {
  const drawing = new DOMParser().parseFromString(svg_text, 'image/svg+xml').documentElement;
  if (drawing.nodeName !== 'svg') throw new Error('the preview is not an SVG drawing');
  // Scaled to the pane by its viewBox; the millimetre size is for printing.
  drawing.removeAttribute('width');
  drawing.removeAttribute('height');
  drawing.setAttribute('role', 'img');
  drawing.setAttribute('aria-label', 'The dial plate');
  preview.replaceChildren(document.importNode(drawing, true));
}

async function redraw() {
  const pairs = option_pairs();
  if (redraw_request) redraw_request.abort();
  const request = new AbortController();
  redraw_request = request;
  status_line.textContent = 'Drawing…';
  try {
    const query = query_of(pairs);
    const answer = await fetch('/plate.svg' + (query ? '?' + query : ''),
                               {signal: request.signal});
    const text = await answer.text();
    if (request !== redraw_request) return;
    clear_messages();
    if (answer.ok) {
      show_plate(text);
      const warnings = answer.headers.get('X-Plate-Warning');
      status_line.textContent = 'Up to date.' + (warnings ? ' Note: ' + utf8_text(warnings) : '');
      preview.classList.remove('stale');
      enable_downloads(true);
    } else {
      show_message(text.trim());
      status_line.textContent = 'Not redrawn: a value was refused.';
      preview.classList.add('stale');
      enable_downloads(false);
    }
  } catch (error) {
    if (error.name === 'AbortError') return;
    status_line.textContent = 'Not redrawn: ' + error.message;
    preview.classList.add('stale');
  }
}

function changed() {
  for (const field of form.querySelectorAll('[data-time-from]'))
    field.hidden = field.dataset.timeFrom !== time_from();
  const plane = document.getElementById('plane').value;
  for (const field of form.querySelectorAll('[data-plane]'))
    field.hidden = !field.dataset.plane.split(' ').includes(plane);
  update_links(option_pairs());
  clearTimeout(redraw_timer);
  redraw_timer = setTimeout(redraw, redraw_delay_ms);
}

form.addEventListener('input', changed);
form.addEventListener('change', changed);
form.addEventListener('submit', (event) => event.preventDefault());
document.querySelector('.downloads').addEventListener('click', (event) => {
  if (event.target.closest('[aria-disabled="true"]')) event.preventDefault();
});
changed();
