# Copies the page and its files (web/) beside the game's script; a bare page when there is none.
if(EXISTS ${SRC})
  file(COPY ${SRC}/ DESTINATION ${DST})
endif()
if(NOT EXISTS ${DST}/index.html)
  file(WRITE ${DST}/index.html [=[<!doctype html>
<html lang="en"><head><meta charset="utf-8"><title>Huedrop</title>
<meta name="viewport" content="width=device-width,initial-scale=1,user-scalable=no">
<style>html,body{margin:0;height:100%;overflow:hidden;background:#000}
canvas{display:block;width:100vw;height:100vh;touch-action:none}</style></head>
<body><canvas id="canvas" oncontextmenu="event.preventDefault()"></canvas>
<script>var Module = {canvas: document.getElementById('canvas')};</script>
<script src="huedrop.js"></script></body></html>
]=])
endif()
