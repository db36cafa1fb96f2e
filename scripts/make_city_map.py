#!/usr/bin/env python3
"""Writes resources/map/city_map.json, the city of the maps: streets, water,
parks, districts, places and bus lines. The build never runs it; run it again
after changing the tables below and commit both.

The streets lie on a lattice: main roads on the even rows and columns, the
residential streets between them on the odd ones, so that every crossing is a
shared node and the road graph is connected. Coordinates are WGS-84 degrees.
"""

import json
import os
import sys

# Lattice rows (latitudes) and columns (longitudes). Even indices carry main
# roads, odd ones the halfway points where residential streets cross.
MAIN_LATS = [30.2550, 30.2600, 30.2650, 30.2700, 30.2750, 30.2800, 30.2850, 30.2900, 30.2950, 30.2990]
MAIN_LONS = [120.0750, 120.0830, 120.0910, 120.0990, 120.1070, 120.1150, 120.1240,
             120.1330, 120.1410, 120.1490, 120.1570, 120.1650, 120.1730, 120.1790]


def halfway(values):
    out = []
    for i, v in enumerate(values):
        out.append(v)
        if i + 1 < len(values):
            out.append(round((v + values[i + 1]) / 2, 5))
    return out


LATS = halfway(MAIN_LATS)
LONS = halfway(MAIN_LONS)

# East-west main roads: (name, class, oneway) per main row, west to east.
EAST_WEST = [
    ("之江路", "primary", False),
    ("南山路", "secondary", False),
    ("解放路", "primary", False),
    ("凤起路", "secondary", False),
    ("文三路", "primary", False),
    ("文二路", "secondary", False),
    ("文一路", "primary", False),
    ("天目山路", "secondary", False),
    ("余杭塘路", "tertiary", False),
    ("留和路", "tertiary", False),
]
# North-south main roads per main column; a one-way runs in the listed
# direction ("north" or "south").
NORTH_SOUTH = [
    ("紫金港路", "primary", None),
    ("五常大道", "secondary", None),
    ("西溪路", "tertiary", None),
    ("丰潭路", "secondary", None),
    ("古墩路", "primary", None),
    ("益乐路", "tertiary", "south"),
    ("教工路", "secondary", None),
    ("翠柏路", "secondary", None),
    ("学院路", "primary", None),
    ("保俶路", "secondary", "north"),
    ("莫干山路", "primary", None),
    ("中河路", "primary", None),
    ("建国路", "secondary", "north"),
    ("环城东路", "tertiary", None),
]
# Residential streets: (name, class, odd row or column index, from, to, oneway)
# where from/to are lattice indices along the street.
RESIDENTIAL_EW = [
    ("桂花巷", "residential", 7, 20, 24, False),
    ("梧桐街", "residential", 9, 4, 10, False),
    ("竹竿巷", "residential", 11, 12, 16, "east"),
    ("翠苑街", "residential", 13, 12, 16, False),
    ("古荡湾路", "residential", 15, 6, 12, False),
    ("杭大路", "residential", 9, 16, 22, False),
    ("马塍路", "residential", 5, 18, 24, "west"),
    ("松木场街", "residential", 3, 2, 8, False),
    ("西溪花苑路", "residential", 5, 0, 4, False),
    ("莲花街", "residential", 13, 20, 26, False),
]
RESIDENTIAL_NS = [
    ("登云路", "residential", 17, 6, 12, False),
    ("万塘路", "residential", 15, 10, 16, False),
    ("溪畔路", "residential", 3, 2, 8, False),
    ("青芝坞路", "residential", 23, 0, 6, False),
]
# Footways: walked, never driven.
FOOTWAYS = [
    ("西溪绿道", "ew", 17, 0, 26),       # along the river's north bank
    ("湖滨步道", "ns", 21, 6, 8),         # east of the lake
    ("文化公园步道", "ew", 1, 8, 12),     # through the culture park
    ("学院步行街", "ns", 17, 12, 14),
]

LAKE = {"name": "碧波湖", "kind": "lake",
        "polygon": [[30.2709, 120.1503], [30.2712, 120.1540], [30.2720, 120.1561], [30.2733, 120.1563],
                    [30.2738, 120.1545], [30.2736, 120.1515], [30.2727, 120.1499], [30.2716, 120.1497]]}


def river():
    north, south = [], []
    lon = 120.0700
    step = 0.0050
    i = 0
    while lon <= 120.1800 + 1e-9:
        wiggle = 0.0002 if i % 2 else -0.0001
        north.append([round(30.2966 + wiggle, 5), round(lon, 5)])
        south.append([round(30.2957 + wiggle, 5), round(lon, 5)])
        lon += step
        i += 1
    return {"name": "西溪河", "kind": "river", "polygon": north + list(reversed(south))}


PARKS = [
    {"name": "碧波湖公园", "polygon": [[30.2703, 120.1494], [30.2703, 120.1568], [30.2740, 120.1568], [30.2740, 120.1494]]},
    {"name": "文化公园", "polygon": [[30.2555, 120.0995], [30.2555, 120.1145], [30.2595, 120.1145], [30.2595, 120.0995]]},
    {"name": "西溪湿地公园", "polygon": [[30.2705, 120.0755], [30.2705, 120.0825], [30.2745, 120.0825], [30.2745, 120.0755]]},
    {"name": "翠苑公园", "polygon": [[30.2855, 120.1245], [30.2855, 120.1325], [30.2870, 120.1325], [30.2870, 120.1245]]},
]

CITY = {"name": "维萨市", "code": "0571", "adcode": "380700", "province": "澜江省", "pcode": "380000",
        "center": [30.2750, 120.1250]}
# The districts of the deployment (the "hallAccounts" setting): the city in
# four quarters.
SPLIT_LAT, SPLIT_LON = 30.2760, 120.1270
BOX = (30.2500, 30.3000, 120.0700, 120.1800)


def quarter(lat0, lat1, lon0, lon1):
    return [[lat0, lon0], [lat0, lon1], [lat1, lon1], [lat1, lon0]]


DISTRICTS = [
    {"name": "砚溪区", "code": "380705", "polygon": quarter(SPLIT_LAT, BOX[1], BOX[2], SPLIT_LON)},
    {"name": "望舒区", "code": "380703", "polygon": quarter(SPLIT_LAT, BOX[1], SPLIT_LON, BOX[3])},
    {"name": "汀兰区", "code": "380704", "polygon": quarter(BOX[0], SPLIT_LAT, BOX[2], SPLIT_LON)},
    {"name": "澄岚区", "code": "380702", "polygon": quarter(BOX[0], SPLIT_LAT, SPLIT_LON, BOX[3])},
]

KINDS = {
    "community": ("商务住宅;住宅区;住宅小区", "120302"),
    "hospital": ("医疗保健服务;综合医院;三级甲等医院", "090101"),
    "parking": ("交通设施服务;停车场;公共停车场", "150904"),
    "bicycle_station": ("交通设施服务;公共自行车;公共自行车租赁点", "150800"),
    "school": ("科教文化服务;学校;中学", "141202"),
    "primary_school": ("科教文化服务;学校;小学", "141203"),
    "bus_stop": ("交通设施服务;公交车站;公交车站相关", "150700"),
    "restaurant": ("餐饮服务;中餐厅;中餐厅", "050100"),
    "shop": ("购物服务;超级市场;超市", "060400"),
    "bank": ("金融保险服务;银行;银行", "160100"),
    "government": ("政府机构及社会团体;政府机关;区县级政府及事业单位", "130105"),
    "landmark": ("地名地址信息;交通地名;道路交叉口", "190302"),
    "pharmacy": ("医疗保健服务;医药保健销售店;药房", "090601"),
    "hotel": ("住宿服务;宾馆酒店;经济型连锁酒店", "100105"),
    "office": ("商务住宅;楼宇;商务写字楼", "120201"),
}

# (name, category, lat, lon, address, tel). The three communities are the
# sandbox's own (same positions and addresses).
PLACES = [
    ("阳光花园", "community", 30.2741, 120.1551, "文三路 88 号", ""),
    ("翠苑一区", "community", 30.2890, 120.1320, "翠柏路 12 号", ""),
    ("西溪花苑", "community", 30.2700, 120.0800, "", ""),
    ("金桂苑", "community", 30.2820, 120.1610, "文二路 210 号", ""),
    ("丹枫小区", "community", 30.2630, 120.1450, "解放路 56 号", ""),
    ("丰潭新村", "community", 30.2780, 120.0975, "丰潭路 301 号", ""),
    ("古荡新村", "community", 30.2870, 120.1100, "古荡湾路 17 号", ""),
    ("松木场小区", "community", 30.2580, 120.0870, "松木场街 9 号", ""),
    ("翠苑二区", "community", 30.2870, 120.1360, "翠苑街 40 号", ""),
    ("莲花苑", "community", 30.2880, 120.1700, "莲花街 5 号", ""),
    ("青芝坞小区", "community", 30.2570, 120.1690, "青芝坞路 22 号", ""),
    ("梧桐苑", "community", 30.2690, 120.0980, "梧桐街 31 号", ""),
    ("维萨市第一人民医院", "hospital", 30.2765, 120.1640, "中河路 261 号", "0571-87065701"),
    ("维萨市中医院", "hospital", 30.2660, 120.1240, "教工路 453 号", "0571-85827888"),
    ("望舒区人民医院", "hospital", 30.2915, 120.1420, "学院路 126 号", "0571-88813920"),
    ("汀兰区妇幼保健院", "hospital", 30.2610, 120.1005, "南山路 18 号", "0571-86902312"),
    ("砚溪区人民医院", "hospital", 30.2930, 120.0850, "五常大道 99 号", "0571-88170120"),
    ("澄岚区社区卫生服务中心", "hospital", 30.2715, 120.1745, "建国路 77 号", "0571-87952120"),
    ("维萨市儿童医院", "hospital", 30.2840, 120.1525, "文一路 57 号", "0571-87061007"),
    ("西溪医院", "hospital", 30.2725, 120.0890, "凤起路 2 号", "0571-86481234"),
    # The ten car parks: three within 1 km of 阳光花园 (the city centre), two of one name
    # by 翠苑一区, a few just beyond 1 km of 阳光花园 but within it of 30.2795 120.1551, and
    # none in 汀兰区.
    ("阳光花园地下停车场", "parking", 30.2746, 120.1545, "文三路 88 号", ""),
    ("文三路公共停车场", "parking", 30.2750, 120.1570, "文三路 101 号", ""),
    ("阳光花园东门停车场", "parking", 30.2738, 120.1572, "莫干山路 12 号", ""),
    ("翠苑停车场", "parking", 30.2895, 120.1340, "翠柏路 20 号", ""),
    ("第一人民医院停车场", "parking", 30.2772, 120.1662, "中河路 263 号", ""),
    ("文一路停车场", "parking", 30.2840, 120.1560, "文一路 88 号", ""),
    ("莫干山路停车场", "parking", 30.2830, 120.1585, "莫干山路 96 号", ""),
    ("学院路地面停车场", "parking", 30.2805, 120.1415, "学院路 60 号", ""),
    ("翠苑停车场", "parking", 30.2862, 120.1298, "翠苑街 16 号", ""),
    ("天目山路停车场", "parking", 30.2905, 120.1160, "天目山路 288 号", ""),
    ("文三路自行车站", "bicycle_station", 30.2752, 120.1520, "文三路与保俶路口", ""),
    ("阳光花园自行车站", "bicycle_station", 30.2748, 120.1560, "文三路 90 号", ""),
    ("莫干山路自行车站", "bicycle_station", 30.2790, 120.1572, "莫干山路 80 号", ""),
    ("翠柏路自行车站", "bicycle_station", 30.2880, 120.1332, "翠柏路 8 号", ""),
    ("学院路自行车站", "bicycle_station", 30.2850, 120.1412, "学院路与文一路口", ""),
    ("中河路自行车站", "bicycle_station", 30.2700, 120.1652, "中河路与凤起路口", ""),
    ("古墩路自行车站", "bicycle_station", 30.2800, 120.1072, "古墩路与文二路口", ""),
    ("丰潭路自行车站", "bicycle_station", 30.2700, 120.0992, "丰潭路与凤起路口", ""),
    ("教工路自行车站", "bicycle_station", 30.2750, 120.1242, "教工路与文三路口", ""),
    ("西溪花苑自行车站", "bicycle_station", 30.2702, 120.0832, "五常大道与凤起路口", ""),
    ("解放路自行车站", "bicycle_station", 30.2650, 120.1492, "解放路与保俶路口", ""),
    ("天目山路自行车站", "bicycle_station", 30.2900, 120.1572, "天目山路与莫干山路口", ""),
    ("维萨市第二中学", "school", 30.2785, 120.1460, "学院路 201 号", "0571-85100012"),
    ("维萨市第十四中学", "school", 30.2665, 120.1610, "解放路 90 号", "0571-87023014"),
    ("望舒中学", "school", 30.2935, 120.1290, "余杭塘路 33 号", "0571-88823101"),
    ("砚溪中学", "school", 30.2880, 120.0940, "天目山路 501 号", "0571-88190231"),
    ("汀兰实验学校", "school", 30.2580, 120.1200, "之江路 12 号", "0571-86012233"),
    ("文三路小学", "primary_school", 30.2760, 120.1500, "文三路 60 号", "0571-85102201"),
    ("翠苑第一小学", "primary_school", 30.2905, 120.1350, "翠柏路 31 号", "0571-88832202"),
    ("西溪小学", "primary_school", 30.2690, 120.0850, "凤起路 31 号", "0571-86472203"),
    ("莫干山路小学", "primary_school", 30.2830, 120.1580, "莫干山路 150 号", "0571-87082204"),
    ("澄岚小学", "primary_school", 30.2620, 120.1760, "环城东路 7 号", "0571-87962205"),
    ("知味小馆", "restaurant", 30.2755, 120.1535, "文三路 92 号", "0571-85101111"),
    ("外婆家", "restaurant", 30.2795, 120.1600, "文二路 150 号", "0571-85101112"),
    ("楼外楼", "restaurant", 30.2740, 120.1480, "保俶路 33 号", "0571-87969023"),
    ("新丰小吃", "restaurant", 30.2652, 120.1300, "解放路 200 号", "0571-87011113"),
    ("翠苑面馆", "restaurant", 30.2885, 120.1310, "翠柏路 6 号", "0571-88831114"),
    ("西溪农家菜", "restaurant", 30.2720, 120.0790, "紫金港路 21 号", "0571-86471115"),
    ("老娘舅", "restaurant", 30.2850, 120.1180, "文一路 300 号", "0571-88191116"),
    ("望湖楼", "restaurant", 30.2745, 120.1520, "文三路 70 号", "0571-85101117"),
    ("奎元馆", "restaurant", 30.2605, 120.1660, "南山路 80 号", "0571-87021118"),
    ("菊英面馆", "restaurant", 30.2950, 120.1100, "余杭塘路 120 号", "0571-88191119"),
    ("物美超市文三路店", "shop", 30.2758, 120.1560, "文三路 110 号", "0571-85102301"),
    ("联华超市翠苑店", "shop", 30.2893, 120.1300, "翠柏路 2 号", "0571-88832302"),
    ("世纪联华古墩店", "shop", 30.2760, 120.1080, "古墩路 200 号", "0571-88192303"),
    ("华润万家中河店", "shop", 30.2680, 120.1660, "中河路 150 号", "0571-87022304"),
    ("西溪银泰", "shop", 30.2650, 120.0830, "五常大道 1 号", "0571-86472305"),
    ("文二路菜市场", "shop", 30.2805, 120.1500, "文二路 90 号", "0571-85102306"),
    ("工商银行文三路支行", "bank", 30.2753, 120.1500, "文三路 66 号", "95588"),
    ("建设银行翠苑支行", "bank", 30.2895, 120.1380, "天目山路 120 号", "95533"),
    ("农业银行古墩路支行", "bank", 30.2700, 120.1080, "古墩路 66 号", "95599"),
    ("中国银行中河路支行", "bank", 30.2805, 120.1655, "中河路 301 号", "95566"),
    ("澄岚区人民政府", "government", 30.2650, 120.1600, "解放路 101 号", "0571-87020000"),
    ("望舒区人民政府", "government", 30.2870, 120.1500, "文一路 101 号", "0571-88820000"),
    ("汀兰区人民政府", "government", 30.2620, 120.1100, "南山路 101 号", "0571-86010000"),
    ("砚溪区人民政府", "government", 30.2900, 120.0950, "天目山路 601 号", "0571-88180000"),
    ("文三路莫干山路口", "landmark", 30.2750, 120.1570, "文三路与莫干山路交叉口", ""),
    ("翠柏路天目山路口", "landmark", 30.2900, 120.1330, "翠柏路与天目山路交叉口", ""),
    ("学院路文二路口", "landmark", 30.2800, 120.1410, "学院路与文二路交叉口", ""),
    ("中河路解放路口", "landmark", 30.2650, 120.1650, "中河路与解放路交叉口", ""),
    ("老百姓大药房文三路店", "pharmacy", 30.2756, 120.1545, "文三路 96 号", "0571-85103301"),
    ("九洲大药房翠苑店", "pharmacy", 30.2885, 120.1345, "翠柏路 18 号", "0571-88833302"),
    ("华东大药房古墩店", "pharmacy", 30.2740, 120.1075, "古墩路 168 号", "0571-88193303"),
    ("张同泰药店", "pharmacy", 30.2690, 120.1655, "中河路 120 号", "0571-87023304"),
    ("天天平价药房", "pharmacy", 30.2620, 120.0915, "西溪路 40 号", "0571-86473305"),
    ("如家酒店文三路店", "hotel", 30.2757, 120.1600, "文三路 130 号", "0571-85104401"),
    ("汉庭酒店学院路店", "hotel", 30.2820, 120.1415, "学院路 90 号", "0571-88834402"),
    ("锦江之星古墩路店", "hotel", 30.2830, 120.1075, "古墩路 260 号", "0571-88194403"),
    ("西溪宾馆", "hotel", 30.2680, 120.0760, "紫金港路 33 号", "0571-86474404"),
    ("湖畔居", "restaurant", 30.2743, 120.1566, "莫干山路 8 号", "0571-85101120"),
    ("小吊梨汤", "restaurant", 30.2898, 120.1400, "天目山路 130 号", "0571-88831121"),
    ("弄堂里", "restaurant", 30.2660, 120.1050, "解放路 300 号", "0571-86471122"),
    ("绿茶餐厅", "restaurant", 30.2810, 120.1720, "建国路 90 号", "0571-87021123"),
    ("胖哥俩肉蟹煲", "restaurant", 30.2945, 120.1500, "余杭塘路 60 号", "0571-88821124"),
    ("便利蜂翠苑店", "shop", 30.2880, 120.1290, "翠苑街 2 号", "0571-88832307"),
    ("全家便利店文二路店", "shop", 30.2797, 120.1560, "文二路 170 号", "0571-85102308"),
    ("好又多超市", "shop", 30.2560, 120.1400, "之江路 88 号", "0571-86012309"),
    ("文化公园东门", "landmark", 30.2575, 120.1145, "文化公园东侧", ""),
    ("碧波湖码头", "landmark", 30.2712, 120.1530, "碧波湖南岸", ""),
    ("西溪河桥", "landmark", 30.2962, 120.1330, "翠柏路跨西溪河", ""),
    ("交通银行文一路支行", "bank", 30.2853, 120.1300, "文一路 180 号", "95559"),
    ("招商银行莫干山路支行", "bank", 30.2770, 120.1575, "莫干山路 40 号", "95555"),
    # One building name in two districts (the parking finder's destination search).
    ("文华大厦", "office", 30.2850, 120.1450, "学院路 150 号", ""),
    ("文华大厦", "office", 30.2660, 120.1150, "南山路 60 号", ""),
]

# Bus lines: (name, stops as (name, lattice row, lattice column) in order).
# The path between two stops follows the main roads (row first, then column).
BUS_LINES = [
    ("1路", [("文三路保俶路", 8, 18), ("文三路莫干山路", 8, 20), ("文三路中河路", 8, 22),
             ("文二路中河路", 10, 22), ("文一路中河路", 12, 22), ("天目山路中河路", 14, 22)]),
    ("21路", [("翠柏路天目山路", 14, 14), ("翠柏路文一路", 12, 14), ("文二路翠柏路", 10, 14),
              ("文三路翠柏路", 8, 14), ("文三路学院路", 8, 16), ("文三路保俶路", 8, 18),
              ("文三路莫干山路", 8, 20)]),
    ("K5路", [("凤起路五常大道", 6, 2), ("凤起路丰潭路", 6, 6), ("凤起路古墩路", 6, 8),
              ("凤起路教工路", 6, 12), ("凤起路学院路", 6, 16), ("凤起路中河路", 6, 22)]),
]


class City:
    def __init__(self):
        self.nodes = {}     # (row, col) -> id
        self.order = []     # ids in creation order with their (row, col)
        self.roads = []

    def node(self, row, col):
        key = (row, col)
        if key not in self.nodes:
            self.nodes[key] = len(self.order) + 1
            self.order.append(key)
        return self.nodes[key]

    def road(self, name, cls, oneway, cells):
        ids = [self.node(r, c) for r, c in cells]
        self.roads.append({"id": len(self.roads) + 1, "name": name, "class": cls, "oneway": bool(oneway),
                           "nodes": ids})


def build():
    city = City()
    for k, (name, cls, oneway) in enumerate(EAST_WEST):
        city.road(name, cls, oneway, [(2 * k, c) for c in range(len(LONS))])
    for k, (name, cls, direction) in enumerate(NORTH_SOUTH):
        rows = list(range(len(LATS)))
        if direction == "south":
            rows.reverse()
        city.road(name, cls, direction is not None, [(r, 2 * k) for r in rows])
    for name, cls, row, a, b, oneway in RESIDENTIAL_EW:
        cols = list(range(a, b + 1))
        if oneway == "west":
            cols.reverse()
        city.road(name, cls, bool(oneway), [(row, c) for c in cols])
    for name, cls, col, a, b, oneway in RESIDENTIAL_NS:
        city.road(name, cls, bool(oneway), [(r, col) for r in range(a, b + 1)])
    for name, axis, line, a, b in FOOTWAYS:
        cells = [(line, c) for c in range(a, b + 1)] if axis == "ew" else [(r, line) for r in range(a, b + 1)]
        city.road(name, "footway", False, cells)

    # Signals where two main roads of class primary or secondary cross.
    major = {"primary", "secondary"}
    signal = set()
    for r, (_, ew_cls, _) in enumerate(EAST_WEST):
        for c, (_, ns_cls, _) in enumerate(NORTH_SOUTH):
            if ew_cls in major and ns_cls in major:
                signal.add((2 * r, 2 * c))

    nodes = []
    for key in city.order:
        r, c = key
        entry = {"id": city.nodes[key], "lat": LATS[r], "lon": LONS[c]}
        if key in signal:
            entry["signal"] = True
        nodes.append(entry)

    places = []
    for i, (name, kind, lat, lon, address, tel) in enumerate(PLACES, start=1):
        type_text, code = KINDS[kind]
        category = "school" if kind == "primary_school" else kind
        places.append({"id": "P%03d" % i, "name": name, "category": category, "type": type_text,
                       "typecode": code, "lat": lat, "lon": lon, "address": address, "tel": tel,
                       "district": district_of(lat, lon)})

    bus_lines = []
    stop_ids = {}
    for name, stops in BUS_LINES:
        path = []
        stop_refs = []
        for stop_name, row, col in stops:
            if stop_name not in stop_ids:
                lat, lon = LATS[row], LONS[col]
                type_text, code = KINDS["bus_stop"]
                pid = "P%03d" % (len(places) + 1)
                places.append({"id": pid, "name": stop_name + "公交站", "category": "bus_stop", "type": type_text,
                               "typecode": code, "lat": lat, "lon": lon, "address": stop_name,
                               "tel": "", "district": district_of(lat, lon)})
                stop_ids[stop_name] = pid
            stop_refs.append(stop_ids[stop_name])
            if path:
                pr, pc = path[-1]
                step = 1 if col > pc else -1
                for cc in range(pc + step, col + step, step) if col != pc else []:
                    path.append((pr, cc))
                pr, pc = path[-1]
                step = 1 if row > pr else -1
                for rr in range(pr + step, row + step, step) if row != pr else []:
                    path.append((rr, pc))
            else:
                path.append((row, col))
        bus_lines.append({"name": name, "stops": stop_refs, "nodes": [city.nodes[cell] for cell in path]})

    return {
        "city": CITY,
        "districts": DISTRICTS,
        "nodes": nodes,
        "roads": city.roads,
        "water": [LAKE, river()],
        "parks": PARKS,
        "places": places,
        "bus_lines": bus_lines,
    }


def district_of(lat, lon):
    north = lat >= SPLIT_LAT
    west = lon < SPLIT_LON
    return {(True, True): "380705", (True, False): "380703", (False, True): "380704", (False, False): "380702"}[(north, west)]


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "resources", "map", "city_map.json")
    data = build()
    os.makedirs(os.path.dirname(out), exist_ok=True)
    with open(out, "w", encoding="utf-8") as f:
        json.dump(data, f, ensure_ascii=False, separators=(",", ":"))
        f.write("\n")
    print("%s: %d nodes, %d roads, %d places" % (out, len(data["nodes"]), len(data["roads"]), len(data["places"])))


if __name__ == "__main__":
    main()
