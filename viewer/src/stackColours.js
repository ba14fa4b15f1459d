// One colour per stack, stable across rounds: hues a golden angle apart, so
// neighbours in the legend differ clearly; the empty stack is grey.
export const noStackColour = '#9a9a9a';

export function stackColours(keys) {
  const colours = new Map();
  let index = 0;
  for (const key of keys) {
    if (key === '') {
      colours.set(key, noStackColour);
      continue;
    }
    const hue = (index * 137.508) % 360;
    colours.set(key, hslToHex(hue, 0.75, 0.5));
    index += 1;
  }
  return colours;
}

function hslToHex(hue, saturation, lightness) {
  const chroma = (1 - Math.abs(2 * lightness - 1)) * saturation;
  const part = (n) => {
    const k = (n + hue / 30) % 12;
    const value = lightness - chroma / 2 * Math.max(-1, Math.min(k - 3, 9 - k, 1));
    return Math.round(value * 255).toString(16).padStart(2, '0');
  };
  return `#${part(0)}${part(8)}${part(4)}`;
}
