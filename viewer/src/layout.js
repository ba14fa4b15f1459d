// The page's parts, made in the body beside the host's data elements.
import style from './page.css';

const layout = `
<div id="page">
  <div id="side">
    <h1 id="title"></h1>
    <div id="facts"></div>
    <div id="status"></div>
    <select id="round" aria-label="round"></select>
    <div id="legend"></div>
    <h2>Occurrences (the stack that answers for each)</h2>
    <div id="tree"></div>
  </div>
  <div id="view" class="none"><button id="fit" type="button">Fit</button></div>
</div>`;

export function makeLayout() {
  const sheet = document.createElement('style');
  sheet.textContent = style;
  document.head.appendChild(sheet);
  document.body.insertAdjacentHTML('afterbegin', layout);
}
