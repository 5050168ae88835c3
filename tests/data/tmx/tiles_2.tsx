<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.10" name="tiles_2" tilewidth="80" tileheight="80" tilecount="20" columns="5">
 <image source="tiles_2.png" width="400" height="320"/>
</tileset>
