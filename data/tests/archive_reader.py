#!/usr/bin/python3
"""An independent reader of data-model project archives, written from
docs/data-archive.md alone (it shares no code with the library).

    archive_reader.py ARCHIVE

Walks the whole archive and checks what a well-formed project archive is:
one new-class record per class with schema 1, references only to objects
numbered before them, each manager's owner a reference to the data manager
and each image's manager a reference to the image manager, counts that match
what follows, links seen from both sides, no byte left over. Prints a summary
of the project on success, one line per image, calibration, feature point,
line, cylinder, patch and texture (exit 0); prints the first fault and exits
1 otherwise.
"""

import struct
import sys


class Fault(Exception):
    pass


class Reader:
    def __init__(self, data):
        self.data = data
        self.pos = 0
        # Number -> ('class', name) or ('object', record dict); 0 is null.
        self.numbered = [None]
        self.classes_seen = set()

    # ---- primitive values

    def take(self, n):
        if self.pos + n > len(self.data):
            raise Fault(f"the archive ends at byte {len(self.data)}, {n} bytes wanted at {self.pos}")
        chunk = self.data[self.pos:self.pos + n]
        self.pos += n
        return chunk

    def byte(self):
        return self.take(1)[0]

    def word(self):
        return struct.unpack('<H', self.take(2))[0]

    def dword(self):
        return struct.unpack('<I', self.take(4))[0]

    def int(self):
        return struct.unpack('<i', self.take(4))[0]

    def real(self):
        return struct.unpack('<d', self.take(8))[0]

    def bool(self):
        return self.int() != 0

    def version(self):
        v = self.int()
        if v != 100:
            raise Fault(f"version {v} instead of 100 before byte {self.pos}")

    def text(self):
        n = self.byte()
        wide = False
        if n == 0xFF:
            n = self.word()
            if n == 0xFFFE:
                wide = True
                n = self.byte()
                if n == 0xFF:
                    n = self.word()
                    if n == 0xFFFF:
                        n = self.dword()
            elif n == 0xFFFF:
                n = self.dword()
        raw = self.take(2 * n if wide else n)
        return raw.decode('utf-16-le' if wide else 'utf-8', errors='replace')

    def count(self):
        n = self.int()
        if n < 0:
            raise Fault(f"negative count {n} before byte {self.pos}")
        return n

    # ---- objects

    def obj(self, required):
        """Reads one object position; `required` is the set of class names
        the place takes. Returns None for null, else the object's record."""
        tag = self.word()
        if tag == 0x7FFF:
            big = self.dword()
            if big & 0x80000000:
                return self.new_object(self.class_by_number(big & 0x7FFFFFFF), required)
            return self.reference(big, required)
        if tag == 0:
            return None
        if tag == 0xFFFF:
            schema = self.word()
            length = self.word()
            name = self.take(length).decode('ascii')
            if schema != 1:
                raise Fault(f"class {name} with schema {schema}")
            if name in self.classes_seen:
                raise Fault(f"class {name} written as a new class twice")
            self.classes_seen.add(name)
            self.numbered.append(('class', name))
            return self.new_object(name, required)
        if tag & 0x8000:
            return self.new_object(self.class_by_number(tag & 0x7FFF), required)
        return self.reference(tag, required)

    def class_by_number(self, number):
        if number == 0 or number >= len(self.numbered) or self.numbered[number][0] != 'class':
            raise Fault(f"class number {number} names no class read before")
        return self.numbered[number][1]

    def reference(self, number, required):
        if number >= len(self.numbered) or self.numbered[number][0] != 'object':
            raise Fault(f"reference {number} names no object read before")
        record = self.numbered[number][1]
        if record['class'] not in required:
            raise Fault(f"a reference to a {record['class']} where {sorted(required)} is required")
        return record

    def new_object(self, name, required):
        if name not in required:
            raise Fault(f"a new {name} where {sorted(required)} is required")
        record = {'class': name, 'number': len(self.numbered)}
        self.numbered.append(('object', record))
        RECORDS[name](self, record)
        return record

    # ---- containers

    def long_vector(self):
        self.version()
        return [self.int() for _ in range(self.count())]

    def object_vector(self, required):
        self.version()
        return [self.obj(required) for _ in range(self.count())]

    def keys_ascending(self, keys):
        if keys != sorted(set(keys)):
            raise Fault(f"map keys {keys} not strictly ascending")

    # ---- value records

    def frame(self):
        self.version()
        code = self.int()
        if code not in (0, 1, 2, 3):
            raise Fault(f"frame code {code}")
        return code

    def vector2(self):
        self.version()
        v = [self.real(), self.real()]
        return {'xy': v, 'frame': self.frame()}

    def coordinate2(self):
        v = self.vector2()
        self.version()
        return v

    def vector3(self):
        self.version()
        v = [self.real(), self.real(), self.real()]
        return {'xyz': v, 'frame': self.frame()}

    def matrix33(self):
        self.version()
        m = [self.real() for _ in range(9)]
        return {'m': m, 'frame': self.frame()}

    def rotation(self):
        m = self.matrix33()
        self.version()
        return m

    def intrinsic(self):
        self.version()
        return {'principal_point': self.coordinate2(), 'focal_length': self.real(),
                'focal_length_covar': self.real(), 'fixed': self.bool()}

    def extrinsic(self):
        self.version()
        return {'rotation': self.rotation(), 'translation': self.vector3(),
                'rotation_covar': self.vector3(), 'translation_covar': self.vector3()}

    def camera(self):
        self.version()
        return {'intrinsic': self.intrinsic(), 'extrinsic': self.extrinsic()}

    def correction(self):
        self.version()
        return [self.int() for _ in range(5)]

    def image(self):
        self.version()
        return {'path': self.text(), 'loaded': self.bool(), 'locked': self.bool(),
                'correction': self.correction(), 'angle': self.real()}

    def calibration(self):
        self.version()
        return {'intrinsic': self.intrinsic(), 'text': self.text()}

    def coordinate3(self):
        v = self.vector3()
        self.version()
        return v

    def axis3(self):
        self.version()
        return {'u': self.vector3(), 'v': self.vector3(), 'distance': self.real()}

    def range1(self):
        self.version()
        return [self.real(), self.real()]

    def point3(self):
        self.version()  # C3DShape
        self.version()
        return self.coordinate3()

    def segment3(self):
        self.version()  # C3DShape
        self.version()
        return {'axis': self.axis3(), 'range': self.range1()}

    def cylinder3(self):
        self.version()  # C3DShape
        self.version()
        return {'axis': self.axis3(), 'range': self.range1(), 'radius': self.real()}

    def plane3(self):
        self.version()  # C3DShape
        self.version()
        return [self.real() for _ in range(4)]

    def segment2(self):
        self.version()
        return [self.coordinate2(), self.coordinate2()]

    def value_map(self, read_value):
        self.version()
        entries = []
        for _ in range(self.count()):
            key = self.int()
            entries.append((key, read_value()))
        self.keys_ascending([k for k, _ in entries])
        return entries

    def object_map(self, required):
        self.version()
        entries = []
        for _ in range(self.count()):
            key = self.int()
            value = self.obj(required)
            if value is None:
                raise Fault(f"map entry {key} without an object")
            entries.append((key, value))
        self.keys_ascending([k for k, _ in entries])
        return entries

    def covariance(self, expected):
        n = self.int()
        if n != expected:
            raise Fault(f"{n} covariance values instead of {expected}")
        return [self.real() for _ in range(n)]

    def id_and_flags(self, rec):
        rec['id'] = self.int()
        rec['flags'] = [self.bool() for _ in range(4)]

    def connection_method(self):
        self.version()
        code = self.int()
        if code not in (0, 1):
            raise Fault(f"connection method code {code}")
        return code


# ---- class records (docs/data-archive.md, "Classes")

def read_data_manager(r, rec):
    r.version()
    slots = ['CImageManager', 'CFeaturePointManager', 'CFeatureLineManager',
             'CFeatureCylinderManager', 'CPatchManager', 'CTextureManager',
             'CFeatureCurveManager']
    rec['managers'] = [r.obj({name}) for name in slots]


def read_image_manager(r, rec):
    r.version()  # CDataObserver
    r.version()
    r.version()
    images = []
    for _ in range(r.count()):
        key = r.int()
        image = r.obj({'CImageObject'})
        if image is None:
            raise Fault(f"image map entry {key} without an object")
        images.append((key, image))
    r.keys_ascending([k for k, _ in images])
    rec['images'] = images
    rec['links_buffer'] = r.long_vector()
    rec['root'] = r.int()
    rec['method'] = r.connection_method()
    r.version()
    calibrations = []
    for _ in range(r.count()):
        key = r.int()
        calibrations.append((key, r.calibration()))
    r.keys_ascending([k for k, _ in calibrations])
    rec['calibrations'] = calibrations
    rec['owner'] = r.obj({'CDataManager'})


def read_image_object(r, rec):
    r.version()  # CConnection
    links = {'CConnection', 'CImageObject'}
    rec['parents'] = r.object_vector(links)
    rec['children'] = r.object_vector(links)
    r.version()
    rec['image'] = r.image()
    rec['camera'] = r.camera()
    rec['path'] = r.text()
    rec['name'] = r.text()
    rec['id'] = r.int()
    rec['calibration_id'] = r.int()
    rec['optimized'] = r.bool()
    rec['angle'] = r.real()
    rec['further_flag'] = r.bool()
    rec['manager'] = r.obj({'CImageManager'})
    rec['point_ids'] = r.long_vector()
    rec['line_ids'] = r.long_vector()
    rec['cylinder_ids'] = r.long_vector()
    rec['projected_curve_ids'] = r.long_vector()


def feature_manager_reader(feature_class, with_features=True):
    def read(r, rec):
        r.version()  # CDataObserver
        r.version()
        rec['features'] = r.object_map({feature_class}) if with_features else []
        rec['owner'] = r.obj({'CDataManager'})
    return read


def read_feature_point(r, rec):
    r.version()
    rec['shape'] = r.point3()
    rec['observations'] = r.value_map(r.coordinate2)
    rec['projections'] = r.value_map(r.coordinate2)
    rec['covariance'] = r.vector3()
    r.id_and_flags(rec)


def read_feature_line(r, rec):
    r.version()
    rec['shape'] = r.segment3()
    rec['observations'] = r.value_map(r.segment2)
    rec['projections'] = r.value_map(r.segment2)
    rec['covariance'] = r.covariance(4)
    r.id_and_flags(rec)


def read_feature_cylinder(r, rec):
    r.version()
    rec['shape'] = r.cylinder3()
    rec['observations'] = r.object_map({'C2DCylinderEdge'})
    rec['projections'] = r.object_map({'C2DCylinderEdge'})
    rec['covariance'] = r.covariance(5)
    r.id_and_flags(rec)


def read_cylinder_edge(r, rec):
    r.version()
    rec['edges'] = [r.segment2(), r.segment2()]


def textured_patch(r):
    r.version()  # CPatch
    plane = r.plane3()
    corners = [r.int() for _ in range(3)]
    r.version()
    texture = r.int()
    coordinates = [r.coordinate2() for _ in range(3)]
    return {'plane': plane, 'corners': corners, 'texture': texture, 'coordinates': coordinates}


def texture_image(r):
    r.version()
    return {'path': r.text(), 'name': r.text(), 'width': r.int(), 'height': r.int()}


def read_patch_manager(r, rec):
    r.version()  # CDataObserver
    r.version()
    rec['patches'] = r.value_map(lambda: textured_patch(r))
    rec['owner'] = r.obj({'CDataManager'})


def read_texture_manager(r, rec):
    r.version()  # CDataObserver
    r.version()
    rec['textures'] = r.value_map(lambda: texture_image(r))
    rec['folder'] = r.text()
    rec['owner'] = r.obj({'CDataManager'})


RECORDS = {
    'CDataManager': read_data_manager,
    'CImageManager': read_image_manager,
    'CImageObject': read_image_object,
    'CFeaturePointManager': feature_manager_reader('CFeaturePoint'),
    'CFeatureLineManager': feature_manager_reader('CFeatureLine'),
    'CFeatureCylinderManager': feature_manager_reader('CFeatureCylinder'),
    'CFeatureCurveManager': feature_manager_reader(None, with_features=False),
    'CFeaturePoint': read_feature_point,
    'CFeatureLine': read_feature_line,
    'CFeatureCylinder': read_feature_cylinder,
    'C2DCylinderEdge': read_cylinder_edge,
    'CPatchManager': read_patch_manager,
    'CTextureManager': read_texture_manager,
}


def check_links(images):
    for _, image in images:
        for child in image['children']:
            if child is None or child is image or image['children'].count(child) != 1:
                raise Fault(f"image {image['id']}: a bad child link")
            if child['parents'].count(image) != 1:
                raise Fault(f"image {image['id']} -> {child['id']} seen from one side only")
        for parent in image['parents']:
            if parent is None or parent is image or image['parents'].count(parent) != 1:
                raise Fault(f"image {image['id']}: a bad parent link")
            if parent['children'].count(image) != 1:
                raise Fault(f"image {parent['id']} -> {image['id']} seen from one side only")


def walk(data):
    r = Reader(data)
    project = r.obj({'CDataManager'})
    if project is None:
        raise Fault("the archive holds a null object, no project")
    if r.pos != len(data):
        raise Fault(f"{len(data) - r.pos} bytes left after the project")
    lines = ['classes ' + ','.join(sorted(r.classes_seen)),
             'managers ' + ''.join('1' if m is not None else '0' for m in project['managers'])]
    manager = project['managers'][0]
    if manager is not None:
        if manager['owner'] is not project:
            raise Fault("the image manager's owner is not the data manager")
        images = manager['images']
        mapped = {id(image) for _, image in images}
        for _, image in images:
            if image['manager'] is not manager:
                raise Fault(f"image {image['id']} names another manager")
            for node in image['parents'] + image['children']:
                if id(node) not in mapped:
                    raise Fault(f"image {image['id']} is linked to an image outside the map")
        check_links(images)
        lines.append(f"root {manager['root']} method {manager['method']}")
        for key, image in images:
            pic = image['image']
            lines.append(' '.join([
                f"image {key} id {image['id']} name {image['name']}",
                f"loaded {int(pic['loaded'])} locked {int(pic['locked'])}",
                'correction ' + ','.join(str(c) for c in pic['correction']),
                f"picture_angle {pic['angle']:.17g} angle {image['angle']:.17g}",
                f"calibration {image['calibration_id']} optimized {int(image['optimized'])}",
                f"focal {image['camera']['intrinsic']['focal_length']:.17g}",
                'parents ' + ','.join(str(p['id']) for p in image['parents']),
                'children ' + ','.join(str(c['id']) for c in image['children']),
                'points ' + ','.join(str(i) for i in image['point_ids'])]))
        for key, calibration in manager['calibrations']:
            focal = calibration['intrinsic']['focal_length']
            lines.append(f"calibration {key} focal {focal:.17g} text {calibration['text']}")
    for manager in project['managers'][1:]:
        if manager is not None and manager['owner'] is not project:
            raise Fault(f"the {manager['class']}'s owner is not the data manager")
    kinds = {'CFeaturePointManager': 'point', 'CFeatureLineManager': 'line',
             'CFeatureCylinderManager': 'cylinder'}
    for manager in project['managers'][1:4]:
        if manager is None:
            continue
        kind = kinds[manager['class']]
        for key, feature in manager['features']:
            lines.append(' '.join([
                f"{kind} {key} id {feature['id']}",
                'flags ' + ''.join(str(int(f)) for f in feature['flags']),
                'observed ' + ','.join(str(k) for k, _ in feature['observations']),
                'projected ' + ','.join(str(k) for k, _ in feature['projections']),
                'covariance ' + ','.join(f"{c:.17g}" for c in
                                         (feature['covariance']['xyz']
                                          if kind == 'point' else feature['covariance']))]))
    patches = project['managers'][4]
    if patches is not None:
        for key, patch in patches['patches']:
            lines.append(f"patch {key} corners {','.join(str(c) for c in patch['corners'])} "
                         f"texture {patch['texture']}")
    textures = project['managers'][5]
    if textures is not None:
        lines.append(f"texture_folder {textures['folder']}")
        for key, texture in textures['textures']:
            lines.append(f"texture {key} name {texture['name']} "
                         f"size {texture['width']}x{texture['height']} path {texture['path']}")
    return '\n'.join(lines)


def main():
    # A chain of linked images nests as deep as it is long.
    sys.setrecursionlimit(100000)
    with open(sys.argv[1], 'rb') as f:
        data = f.read()
    try:
        summary = walk(data)
    except Fault as fault:
        print(f"fault: {fault}")
        return 1
    print(summary)
    return 0


if __name__ == '__main__':
    sys.exit(main())
