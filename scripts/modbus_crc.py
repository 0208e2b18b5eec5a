"""The Modbus RTU frame check the scripts' slaves and masters seal frames with."""


def crc16(data):
    """CRC-16/Modbus of `data`, low byte first, as it follows a frame on the line."""
    crc = 0xFFFF
    for byte in data:
        crc ^= byte
        for _ in range(8):
            crc = (crc >> 1) ^ 0xA001 if crc & 1 else crc >> 1
    return bytes([crc & 0xFF, crc >> 8])
