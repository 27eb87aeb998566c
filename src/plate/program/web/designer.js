// The dial designer: turns the form into the query of /plate.*, redraws the preview a
// moment after each change, and shows a refused value's message beside its field; its
// place box suggests the cities that match (from /places) and fills the site and zone.
// The server has put its texts in the page's language ({{text}} in this file).
'use strict';

// The page's language as the server chose it ("fr"): the page's requests carry it, so that
// the plate and its messages come in it too, and numbers take its decimal mark.
const page_language = document.documentElement.lang;
const decimal_mark = (1.5).toLocaleString(page_language).charAt(1);
const page_languages = JSON.parse('{{:languages}}');  // [code, its own name], for the menu

// A translated pattern with its values: %s in turn, or %1$s, %2$s... in the translation's
// own order.
function fill(pattern, ...values) {
  let next = 0;
  return pattern.replace(/%(?:(\d+)\$)?s/g, (_, n) => String(values[n ? n - 1 : next++]));
}

// A number with so many decimals, written the page's way ("12,5" in French).
function decimal_text(value, digits) {
  return value.toFixed(digits).replace('.', decimal_mark);
}

// The pairs of a request and of the command line, with the page's language unless it is
// English, the routes' own.
function with_language(pairs) {
  return page_language === 'en' ? pairs : pairs.concat([['lang', page_language]]);
}

const redraw_delay_ms = 300;
const form = document.getElementById('designer');
const preview = document.getElementById('preview');
const status_line = document.getElementById('status');
const form_message = document.getElementById('form-message');
const formats = ['svg', 'pdf', 'png', 'json', 'dxf', 'csv'];

let redraw_timer = 0;
let redraw_request = null;  // the preview fetch in flight, aborted by a newer one

// Values that some faces have no use for: a style height where the style rises from a
// root on the plate, a gnomon's thickness on an equatorial dial. The server names such a
// refusal's option in X-Plate-Unused-Option, whatever the language; the value is then
// left out of the plate, with a note, until the face changes; the box keeps it.
let unused = new Map();  // option name -> the server's reason, for the current face

// The time fields in use: the zone's, the meridian's, or neither.
function time_from() {
  return document.getElementById('time-from').value;
}

function field_in_use(element) {
  const field = element.closest('.field');
  return !field || !field.hidden;
}

// Whether an angle carries its own hemisphere letter, before or after it: "51°30'N",
// "N 51 30", "0.12w"; a small s after minutes is seconds ("51d30m15s"), not south.
function has_own_letter(text) {
  if (/^[nsew]/i.test(text)) return true;
  return /[nsew]$/i.test(text) && !/[m'\u2032\u2019]\s*[\d.]+\s*s$/.test(text);
}

// A text with its hemisphere letter, unless it carries its own letter already.
function joined_text(input) {
  const text = input.value.trim();
  const letter = form.querySelector(`select[data-joins="${input.id}"]`);
  if (!letter || text === '' || has_own_letter(text)) return text;
  return text + letter.value;
}

// The plate's options as the program declares them (/options.json, from the table its
// command line and --help are made from): a field the program does not take is never
// sent, and each field shows the option's help.
let plate_options = null;

function learn_options(list) {
  plate_options = new Map(list.map((option) => [option.name, option]));
  for (const element of form.elements)
    if (element.name && plate_options.has(element.name))
      element.title = plate_options.get(element.name).help;
}

// The ticked boxes of one name make one comma list, where its first ticked box stands.
function add_to_list(pairs, name, value) {
  const pair = pairs.find(([given]) => given === name);
  if (pair) pair[1] += ',' + value;
  else pairs.push([name, value]);
}

// The options as the command line has them: [name, text] pairs, only those that differ
// from the program's defaults ("" is the text of a bare flag such as --dst).
function option_pairs() {
  const pairs = [];
  for (const element of form.elements) {
    if (!element.name || !field_in_use(element) || unused.has(element.name)) continue;
    if (plate_options && !plate_options.has(element.name) && element.name !== 'size-m') continue;
    if (element.type === 'checkbox' && 'list' in element.dataset) {
      if (element.checked) add_to_list(pairs, element.name, element.value);
      continue;
    }
    if (element.type === 'checkbox') {
      if (element.checked) pairs.push([element.name, '']);
      continue;
    }
    const text = joined_text(element);
    // A tilted face is given by its tilt and facing, not by a plane's name.
    if (element.name === 'plane' && text === 'tilted') continue;
    // A cube is a solid, not a kind of plate.
    if (element.name === 'dial' && text === 'cube') {
      pairs.push(['solid', 'cube']);
      continue;
    }
    // An analemmatic dial's size in metres: its major axis in millimetres.
    if (element.name === 'size-m') {
      if (text !== element.dataset.default) pairs.push(['size', millimetres_of(text)]);
      continue;
    }
    if (text !== element.dataset.default) pairs.push([element.name, text]);
  }
  return pairs;
}

// Metres typed ("6", "6.5", "6,5") as millimetres; a text that is no number goes as it is,
// for the program to refuse.
function millimetres_of(text) {
  const metres = Number(text.replace(',', '.'));
  return text.trim() !== '' && Number.isFinite(metres) ? String(Math.round(metres * 1000 * 1000) / 1000) : text;
}

function query_of(pairs) {
  return pairs.map(([name, text]) =>
    encodeURIComponent(name) + '=' + encodeURIComponent(text)).join('&');
}

function shell_word(text) {
  return /^[\w.:,+-]+$/.test(text) ? text : "'" + text.replace(/'/g, "'\\''") + "'";
}

// The command line's pieces: the program, then each option with its value.
function command_of(pairs) {
  const pieces = ['umbrastellacorn-plate'];
  for (const [name, text] of pairs)
    pieces.push('--' + name + (text !== '' ? ' ' + shell_word(text) : ''));
  return pieces.concat(['-o {{plate.pdf}}']);
}

// Each piece in a span that does not break, spaces between: the line wraps between
// options, and a copy of it is the plain command.
function show_command(pieces) {
  const command = document.getElementById('command');
  command.replaceChildren();
  for (const [index, piece] of pieces.entries()) {
    if (index > 0) command.append(' ');
    const span = document.createElement('span');
    span.textContent = piece;
    command.append(span);
  }
}

function update_links(plate_pairs) {
  // With the shadow's instant, when one is set, and the page's language.
  const pairs = with_language(shadow_pairs(plate_pairs));
  const query = query_of(pairs);
  for (const format of formats)
    document.getElementById('download-' + format).href =
      `/plate.${format}` + (query ? '?' + query : '');
  show_command(command_of(pairs));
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
  for (const message of form.querySelectorAll('.message')) {
    message.textContent = '';
    message.classList.remove('note');
  }
  for (const field of form.querySelectorAll('[aria-invalid]'))
    field.removeAttribute('aria-invalid');
  form_message.textContent = '';
}

// The field of an option shown for this kind of dial (a cube's edge, not a plate's size).
function shown_field(name) {
  return [...form.querySelectorAll(`.field[data-option="${name}"]`)].find(field => !field.hidden);
}

// The server's message names its option first ("--latitude: ..."); it goes beside that
// field, or above the preview when no field of that name is shown.
function show_message(text) {
  const named = /^--([a-z-]+)/.exec(text);
  const field = named && shown_field(named[1]);
  if (field) {
    field.querySelector('.message').textContent = text;
    const input = field.querySelector('input, select');
    if (input) input.setAttribute('aria-invalid', 'true');
  } else {
    form_message.textContent = text;
  }
}

// A value this face has no use for: said beside its field, and the plate drawn without it.
function set_aside(name, reason) {
  unused.set(name, reason);
  update_links(option_pairs());
  redraw();
}

function show_unused_notes() {
  for (const [name, reason] of unused) {
    const message = shown_field(name)?.querySelector('.message');
    if (!message) continue;
    message.textContent = fill('{{Not used on this face: %s}}', reason);
    message.classList.add('note');
  }
}

// The option a refusal names when it only says that the face has no use for the value (as
// the server marks it), and the reason: the message after the option's name.
function unused_option(answer, text) {
  const name = answer.headers.get('X-Plate-Unused-Option');
  if (!name || unused.has(name)) return null;
  return [name, text.replace(/^--[a-z-]+\s*:\s*/, '')];
}

// Header values arrive one character per byte; the server's warnings are UTF-8.
function utf8_text(header) {
  return new TextDecoder().decode(Uint8Array.from(header, (c) => c.charCodeAt(0)));
}

function show_plate(svg_text) {
  const drawing = new DOMParser().parseFromString(svg_text, 'image/svg+xml').documentElement;
  if (drawing.nodeName !== 'svg') throw new Error('{{the preview is not an SVG drawing}}');
  // Scaled to the pane by its viewBox; the millimetre size is for printing.
  drawing.removeAttribute('width');
  drawing.removeAttribute('height');
  drawing.setAttribute('role', 'img');
  drawing.setAttribute('aria-label', '{{The dial plate}}');
  preview.replaceChildren(document.importNode(drawing, true));
}

async function redraw() {
  const pairs = option_pairs();
  if (redraw_request) redraw_request.abort();
  const request = new AbortController();
  redraw_request = request;
  status_line.textContent = '{{Drawing…}}';
  try {
    const query = query_of(with_language(pairs));
    const answer = await fetch('/plate.svg' + (query ? '?' + query : ''),
                               {signal: request.signal});
    const text = await answer.text();
    if (request !== redraw_request) return;
    const unused_here = answer.ok ? null : unused_option(answer, text.trim());
    if (unused_here) return set_aside(...unused_here);
    clear_messages();
    show_unused_notes();
    if (answer.ok) {
      show_plate(text);
      shadow_plate_drawn(pairs);
      const warnings = answer.headers.get('X-Plate-Warning');
      status_line.textContent = warnings ? fill('{{Up to date. Note: %s}}', utf8_text(warnings))
                                         : '{{Up to date.}}';
      preview.classList.remove('stale');
      enable_downloads(true);
    } else {
      show_message(text.trim());
      status_line.textContent = '{{Not redrawn: a value was refused.}}';
      preview.classList.add('stale');
      enable_downloads(false);
    }
  } catch (error) {
    if (error.name === 'AbortError') return;
    status_line.textContent = fill('{{Not redrawn: %s}}', error.message);
    preview.classList.add('stale');
  }
}

// Typed by hand, these leave the place chosen before: the site or its zone is another.
const place_followers = ['latitude', 'longitude', 'latitude-hemisphere', 'longitude-hemisphere',
                         'time-from', 'tz'];

function changed(event) {
  if (event && event.target.id === 'place-search') return;  // suggestions, not the plate
  if (event && place_followers.includes(event.target.id)) forget_place();
  unused.clear();  // another face, or the value retyped: tried again
  for (const field of form.querySelectorAll('[data-time-from]'))
    field.hidden = field.dataset.timeFrom !== time_from();
  const plane = document.getElementById('plane').value;
  const dial = document.getElementById('dial').value;
  for (const field of form.querySelectorAll('[data-plane], [data-dial]'))
    field.hidden = (field.dataset.dial && field.dataset.dial !== dial) ||
                   (field.dataset.plane && (dial !== 'plane' ||
                                            !field.dataset.plane.split(' ').includes(plane)));
  document.getElementById('shadow-controls').hidden = dial !== 'plane';
  document.getElementById('download-csv').parentElement.hidden = dial !== 'analemmatic';
  update_links(option_pairs());
  clearTimeout(redraw_timer);
  redraw_timer = setTimeout(redraw, redraw_delay_ms);
}

// ---- the place box: suggestions from /places as one types -------------------------

const suggest_delay_ms = 150;
const place_search = document.getElementById('place-search');
const place_list = document.getElementById('place-suggestions');
const place_field = document.getElementById('place');
const place_message = document.getElementById('place-message');
let suggest_timer = 0;
let suggest_request = null;
let suggestions = [];  // the places listed, as /places gives them
let active = -1;       // the one the arrow keys are on
let choose_first = false;  // Enter came before the suggestions: take the first of them

function place_text(place) {
  return place.name + ', ' + place.country;
}

function degrees_text(value, positive, negative) {
  return `${decimal_text(Math.abs(value), 2)}° ${value < 0 ? negative : positive}`;
}

function set_degrees(id, value, positive, negative) {
  document.getElementById(id).value = String(Math.abs(value));
  document.getElementById(id + '-hemisphere').value = value < 0 ? negative : positive;
}

// The site and its legal time, as a chosen place or the browser's location gives them.
function set_site(latitude, longitude, tz) {
  set_degrees('latitude', latitude, 'N', 'S');
  set_degrees('longitude', longitude, 'E', 'W');
  document.getElementById('time-from').value = 'tz';
  document.getElementById('tz').value = tz;
}

function forget_place() {
  place_field.value = '';
  place_search.value = '';
}

// The city's English name, the name typed beside it when it was another ("Munich
// (München), Germany").
function suggestion_text(place) {
  return place.name + (place.matched ? ` (${place.matched})` : '') + ', ' + place.country;
}

function suggestion_item(place, index) {
  const item = document.createElement('li');
  item.id = 'place-option-' + index;
  item.setAttribute('role', 'option');
  item.setAttribute('aria-selected', 'false');
  item.textContent = suggestion_text(place) + ' ';
  const detail = document.createElement('small');
  detail.textContent = degrees_text(place.latitude, 'N', 'S') + ' ' +
    degrees_text(place.longitude, 'E', 'W') + ', ' + place.tz;
  item.append(detail);
  // Before the box loses the focus, which would close the list.
  item.addEventListener('mousedown', (event) => {
    event.preventDefault();
    choose_place(index);
  });
  return item;
}

function show_suggestions(places) {
  suggestions = places;
  active = -1;
  place_list.replaceChildren(...places.map(suggestion_item));
  place_list.hidden = places.length === 0;
  place_search.setAttribute('aria-expanded', String(!place_list.hidden));
  place_search.removeAttribute('aria-activedescendant');
}

async function suggest() {
  const text = place_search.value.trim();
  if (suggest_request) suggest_request.abort();
  if (!text) {
    choose_first = false;
    show_suggestions([]);
    return;
  }
  const request = new AbortController();
  suggest_request = request;
  try {
    const answer = await fetch('/places?' + query_of(with_language([['q', text]])),
                               {signal: request.signal});
    const body = await answer.text();
    if (request !== suggest_request) return;
    const places = answer.ok ? JSON.parse(body) : [];
    place_message.textContent = !answer.ok ? body.trim()
      : places.length ? '' : '{{No city of more than 15,000 people matches.}}';
    show_suggestions(places);
    if (choose_first && places.length) choose_place(0);
    choose_first = false;
  } catch (error) {
    if (error.name !== 'AbortError')
      place_message.textContent = fill('{{No suggestions: %s}}', error.message);
  }
}

function choose_place(index) {
  const place = suggestions[index];
  set_site(place.latitude, place.longitude, place.tz);
  place_search.value = place_field.value = place_text(place);
  place_message.textContent = '';
  show_suggestions([]);
  changed();
}

function move_active(step) {
  if (!suggestions.length) return;
  active = (active + step + suggestions.length) % suggestions.length;
  for (const [index, item] of [...place_list.children].entries())
    item.setAttribute('aria-selected', String(index === active));
  place_search.setAttribute('aria-activedescendant', 'place-option-' + active);
  place_list.children[active].scrollIntoView({block: 'nearest'});
}

place_search.addEventListener('input', () => {
  choose_first = false;
  clearTimeout(suggest_timer);
  suggest_timer = setTimeout(suggest, suggest_delay_ms);
});
place_search.addEventListener('keydown', (event) => {
  if (event.key === 'ArrowDown' || event.key === 'ArrowUp') {
    event.preventDefault();
    move_active(event.key === 'ArrowDown' ? 1 : -1);
  } else if (event.key === 'Enter') {
    // The one the arrows are on, else the first; typed faster than the suggestions came,
    // the first of those asked now.
    event.preventDefault();
    if (suggestions.length) {
      choose_place(Math.max(active, 0));
    } else if (place_search.value.trim() && place_search.value !== place_field.value) {
      choose_first = true;
      clearTimeout(suggest_timer);
      suggest();
    }
  } else if (event.key === 'Escape') {
    show_suggestions([]);
  }
});
place_search.addEventListener('blur', () => show_suggestions([]));

// The browser's own location (a page on localhost may ask for it) and its time zone.
document.getElementById('use-location').addEventListener('click', () => {
  if (!navigator.geolocation) {
    place_message.textContent = '{{This browser gives no location.}}';
    return;
  }
  place_message.textContent = '{{Asking the browser for the location…}}';
  navigator.geolocation.getCurrentPosition((position) => {
    place_message.textContent = '';
    forget_place();
    const rounded = (value) => Math.round(value * 1e4) / 1e4;
    set_site(rounded(position.coords.latitude), rounded(position.coords.longitude),
             Intl.DateTimeFormat().resolvedOptions().timeZone);
    changed();
  }, (error) => {
    place_message.textContent = fill('{{No location: %s}}', error.message);
  });
});

// ---- the page's language: a menu that reloads the page in another ----------------------

// The values typed, kept for the page reloaded in another language.
const kept_values_key = 'designer-values';

function keep_values() {
  const values = {};
  for (const element of form.querySelectorAll('input[id], select[id]'))
    values[element.id] = element.type === 'checkbox' ? element.checked : element.value;
  for (const id of ['shadow-date', 'shadow-time', 'shadow-slider'])
    values[id] = document.getElementById(id).value;
  sessionStorage.setItem(kept_values_key, JSON.stringify(values));
}

function restore_values() {
  const kept = sessionStorage.getItem(kept_values_key);
  sessionStorage.removeItem(kept_values_key);
  for (const [id, value] of Object.entries(kept ? JSON.parse(kept) : {})) {
    const element = document.getElementById(id);
    if (!element) continue;
    if (element.type === 'checkbox') element.checked = value;
    else element.value = value;
  }
}

// Each language by its own name, the page's chosen, in the page's heading.
function add_language_menu() {
  const menu = document.createElement('select');
  menu.id = 'language';
  for (const [code, name] of page_languages) {
    const option = new Option(name, code, false, code === page_language);
    option.lang = code;
    menu.append(option);
  }
  const label = document.createElement('label');
  label.htmlFor = menu.id;
  label.textContent = '{{Language}}';
  const box = document.createElement('p');
  box.id = 'language-choice';
  box.append(label, ' ', menu);
  document.querySelector('header').prepend(box);
  menu.addEventListener('change', () => {
    keep_values();
    location.search = '?lang=' + encodeURIComponent(menu.value);
  });
}

add_language_menu();
restore_values();
fetch('/options.json' + (page_language === 'en' ? '' : '?lang=' + page_language))
  .then((answer) => answer.json()).then(learn_options).catch(() => {});

form.addEventListener('input', changed);
form.addEventListener('change', changed);
form.addEventListener('submit', (event) => event.preventDefault());
document.querySelector('.downloads').addEventListener('click', (event) => {
  if (event.target.closest('[aria-disabled="true"]')) event.preventDefault();
});
changed();
