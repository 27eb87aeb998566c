// The shadow at an instant on the preview: a date and a time on the site's legal clock, a
// slider over the day and a play button. The day's shadows come in one request
// (/shadow.json: every minute, cast by the plate's own projection), so that moving the
// slider or playing the day only moves a line over the drawing, falling where --at puts
// it. The downloads carry the instant when one is set. Loaded before designer.js, which
// calls shadow_pairs and shadow_plate_drawn, and whose fill, decimal_text and
// with_language this file calls once the page is loaded.
'use strict';

const shadow_date = document.getElementById('shadow-date');
const shadow_time = document.getElementById('shadow-time');
const shadow_slider = document.getElementById('shadow-slider');
const shadow_play = document.getElementById('shadow-play');
const shadow_sun = document.getElementById('shadow-sun');
const play_seconds = 10;  // sunrise to sunset
// The plate's shadow grey, a little wider and over the lines (half see-through), to be seen
// on a plate shown small.
const shadow_colour = '#595959', shadow_width_mm = 1.6, shadow_opacity = 0.7;

let shadow_track = null;         // /shadow.json's answer for the day shown
let shadow_request = null;       // its fetch in flight
let shadow_pairs_asked = '';     // the plate's query the track was cast on
let play_frame = 0;              // the animation frame asked for, or 0
let play_minute = 0, play_last_ms = 0;

function two_digits(n) { return String(n).padStart(2, '0'); }

function minute_text(minute) {
  return two_digits(Math.floor(minute / 60)) + ':' + two_digits(minute % 60);
}

// The instant set, as --at takes it, or '' when none is.
function shadow_when() {
  // An analemmatic dial's gnomon is a person: no shadow is cast on the plan.
  if (!shadow_date.value || document.getElementById('shadow-controls').hidden) return '';
  return shadow_date.value + 'T' + (shadow_time.value || '12:00').slice(0, 5);
}

// The plate's options and the instant: what the downloads and the command line carry.
function shadow_pairs(pairs) {
  const when = shadow_when();
  return when ? pairs.concat([['at', when]]) : pairs;
}

function minute_of(time) { return Number(time.slice(0, 2)) * 60 + Number(time.slice(3, 5)); }

// The track's entry of a minute of the clock (a minute the clocks skip has none).
function track_entry(minute) {
  return shadow_track ? shadow_track.by_minute[minute] || null : null;
}

function svg_element(name, attributes) {
  const element = document.createElementNS('http://www.w3.org/2000/svg', name);
  for (const [key, value] of Object.entries(attributes)) element.setAttribute(key, value);
  return element;
}

// The shadow of the entry over the preview's drawing, in the sheet's millimetres.
function draw_shadow_entry(entry) {
  const drawing = document.querySelector('#preview svg');
  if (!drawing) return;
  let group = drawing.querySelector('#live-shadow');
  if (!group) {
    group = svg_element('g', {id: 'live-shadow'});
    drawing.append(group);
  }
  group.replaceChildren();
  if (!entry || !entry.lit) return;
  const lines = entry.edges || [entry.style];
  for (const line of lines)
    group.append(svg_element('line', {
      x1: line.from[0], y1: line.from[1], x2: line.to[0], y2: line.to[1],
      stroke: shadow_colour, 'stroke-width': shadow_width_mm, 'stroke-opacity': shadow_opacity,
      'stroke-linecap': 'round'}));
  if (entry.nodus)
    group.append(svg_element('circle', {cx: entry.nodus[0], cy: entry.nodus[1], r: 1.4,
                                        fill: shadow_colour, 'fill-opacity': shadow_opacity}));
}

function sun_text(entry) {
  if (!entry) return '{{The clocks skip this time.}}';
  const high = decimal_text(entry.altitude, 1), bearing = decimal_text(entry.azimuth, 1);
  if (entry.altitude <= 0) return fill('{{Sun %1$s° high, azimuth %2$s°: below the horizon, no shadow.}}', high, bearing);
  if (!entry.lit) return fill('{{Sun %1$s° high, azimuth %2$s°: behind the face, no shadow.}}', high, bearing);
  return fill('{{Sun %1$s° high, azimuth %2$s°.}}', high, bearing);
}

function show_minute(minute) {
  shadow_slider.value = minute;
  shadow_time.value = minute_text(minute);
  const entry = track_entry(minute);
  draw_shadow_entry(entry);
  shadow_sun.textContent = `${shadow_track.day} ${minute_text(minute)}: ${sun_text(entry)}`;
}

// The day's shadows for the plate of pairs at the instant set (or now), then the minute.
async function fetch_track(pairs, at) {
  if (shadow_request) shadow_request.abort();
  const request = new AbortController();
  shadow_request = request;
  const query = query_of(with_language(pairs.concat([['at', at]])));
  try {
    const answer = await fetch('/shadow.json?' + query, {signal: request.signal});
    if (request !== shadow_request) return;
    if (!answer.ok) {
      shadow_sun.textContent = fill('{{No shadow: %s}}', (await answer.text()).trim());
      shadow_track = null;
      draw_shadow_entry(null);
      return;
    }
    shadow_track = await answer.json();
    shadow_track.by_minute = [];
    for (const entry of shadow_track.minutes) shadow_track.by_minute[minute_of(entry.time)] = entry;
    shadow_pairs_asked = query_of(pairs);
    shadow_date.value = shadow_track.day;
    show_minute(shadow_track.at_minute);
    update_links(option_pairs());
  } catch (error) {
    if (error.name !== 'AbortError') shadow_sun.textContent = fill('{{No shadow: %s}}', error.message);
  }
}

// After each drawing of the plate: the day's shadows again when the plate changed, else
// the line drawn over the new drawing.
function shadow_plate_drawn(pairs) {
  if (!shadow_when()) return;
  if (shadow_track && query_of(pairs) === shadow_pairs_asked)
    show_minute(Number(shadow_slider.value));
  else
    fetch_track(pairs, shadow_when());
}

function stop_playing() {
  if (play_frame) cancelAnimationFrame(play_frame);
  play_frame = 0;
  shadow_play.textContent = '{{Play the day}}';
  shadow_play.setAttribute('aria-pressed', 'false');
}

// Sunrise and sunset on the track: the first and last minute the sun is up.
function daylight() {
  const up = shadow_track.minutes.filter((entry) => entry.altitude > 0)
      .map((entry) => minute_of(entry.time));
  return up.length ? [up[0], up[up.length - 1]] : null;
}

function play_step(now_ms) {
  const [sunrise, sunset] = daylight();
  const rate = (sunset - sunrise) / (play_seconds * 1000);  // minutes per millisecond
  play_minute = Math.min(sunset, play_minute + rate * (now_ms - play_last_ms));
  play_last_ms = now_ms;
  show_minute(Math.round(play_minute));
  if (play_minute >= sunset) return stop_playing();
  play_frame = requestAnimationFrame(play_step);
}

shadow_play.addEventListener('click', () => {
  if (play_frame) return stop_playing();
  if (!shadow_track) return;
  const day = daylight();
  if (!day) {
    shadow_sun.textContent = '{{The sun does not rise on this day.}}';
    return;
  }
  const minute = Number(shadow_slider.value);
  play_minute = minute >= day[0] && minute < day[1] ? minute : day[0];
  play_last_ms = performance.now();
  shadow_play.textContent = '{{Stop}}';
  shadow_play.setAttribute('aria-pressed', 'true');
  play_frame = requestAnimationFrame(play_step);
});

shadow_slider.addEventListener('input', () => {
  stop_playing();
  if (!shadow_track) {
    if (!shadow_date.value) return;
    return fetch_track(option_pairs(), shadow_when());
  }
  show_minute(Number(shadow_slider.value));
  update_links(option_pairs());
});

shadow_time.addEventListener('change', () => {
  stop_playing();
  if (!shadow_time.value) return;
  const [h, m] = shadow_time.value.split(':').map(Number);
  if (shadow_track) {
    show_minute(h * 60 + m);
    update_links(option_pairs());
  } else if (shadow_date.value) {
    fetch_track(option_pairs(), shadow_when());
  }
});

shadow_date.addEventListener('change', () => {
  stop_playing();
  shadow_track = null;
  if (!shadow_date.value) return draw_shadow_entry(null);
  if (!shadow_time.value) shadow_time.value = '12:00';
  fetch_track(option_pairs(), shadow_when());
});

document.getElementById('shadow-now').addEventListener('click', () => {
  stop_playing();
  fetch_track(option_pairs(), 'now');
});

document.getElementById('shadow-clear').addEventListener('click', () => {
  stop_playing();
  shadow_track = null;
  shadow_date.value = shadow_time.value = '';
  draw_shadow_entry(null);
  shadow_sun.textContent = "{{The site's legal time; choose a date to see the shadow.}}";
  update_links(option_pairs());
});
